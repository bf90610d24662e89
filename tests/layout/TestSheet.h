#pragma once
// A sheet to print in tests: a page (794 x 1129 unless asked otherwise) holding one panel that
// covers it from (0, 0), so that an item's bounds on the panel are its page rectangle, and a
// report component to print it with. One owner holds all of it.

#include <string>
#include <vector>

#include "layout/PRPage.h"
#include "layout/PRPanels.h"
#include "layout/PReport.h"
#include "platform/Component.h"

class TestSheet {
public:
  explicit TestSheet(int width = 794, int height = 1129);

  // A new component owned by the sheet and put on `parent` (the sheet's panel by default).
  template <class T>
  T* Add(TWinControl* parent = nullptr) {
    T* made = Owner.MakeOwned<T>();
    made->SetParent(parent != nullptr ? parent : Panel);
    return made;
  }
  // A new item on the panel at (left, top) with that size.
  template <class T>
  T* AddAt(int left, int top, int width, int height) {
    T* item = Add<T>();
    item->SetBounds(left, top, width, height);
    return item;
  }

  // Starts a document, renders the page once and returns the page's content. The document stays
  // open.
  std::string Print();
  // The open document's only page's content.
  std::string Content() const;

  TComponent Owner;
  TPRPage* Page;
  TPRPanel* Panel;
  TPReport* Report;
};
