/*
 * Hangs the panel on the page and lets the report render that page; reading the content back needs
 * a document already started with at least one page.
 */
#include "tests/layout/TestSheet.h"

#include "tests/layout/LayoutTestFiles.h"

TestSheet::TestSheet(int width, int height)
    : Page(Owner.MakeOwned<TPRPage>()),
      Panel(Owner.MakeOwned<TPRPanel>()),
      Report(Owner.MakeOwned<TPReport>()) {
  Page->SetBounds(0, 0, width, height);
  Panel->SetParent(Page);
  Panel->SetBounds(0, 0, width, height);
}

std::string TestSheet::Print() {
  Report->StartDocument();
  Report->RenderPage(*Page);
  return Content();
}

std::string TestSheet::Content() const { return PageContents(*Report->Document()).at(0); }
