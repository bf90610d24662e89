#pragma once
// One PDF document in memory: object table, header and trailer, catalog, information dictionary,
// page tree, fonts, image XObjects, the optional outline tree, and the one page canvas through
// which pages are drawn.
//
// A client creates a TPdfDoc, chooses UseOutlines, opens a document, adjusts the catalog and the
// information entries, adds pages and draws on each through the canvas, saves, and destroys it.

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/PdfTypes.h"
#include "pdf/PdfXref.h"
#include "platform/Component.h"
#include "platform/DateTime.h"

class TPdfCanvas;
class TPdfFont;
class TPdfDoc;

enum TPdfPageLayout : std::uint8_t { plSinglePage, plOneColumn, plTwoColumnLeft, plTwoColumnRight };
enum TPdfPageMode : std::uint8_t { pmUseNone, pmUseOutlines, pmUseThumbs, pmFullScreen };
enum TPdfViewerPreference : std::uint8_t {
  vpHideToolbar,
  vpHideMenubar,
  vpHideWindowUI,
  vpFitWindow,
  vpCenterWindow
};
enum TPdfDestKind : std::uint8_t { dkXYZ, dkFit, dkFitH, dkFitV, dkFitR, dkFitB, dkFitBH, dkFitBV };
// Nothing is ever compressed: cmNone is the only value, and documents and reports only report it.
enum TPdfCompressionMethod : std::uint8_t { cmNone };

// The PDF names written for each value, indexed by the value.
inline constexpr std::array<std::string_view, 4> kPageLayoutNames = {"SinglePage", "OneColumn",
                                                                     "TwoColumnLeft", "TwoColumnRight"};
inline constexpr std::array<std::string_view, 4> kPageModeNames = {"UseNone", "UseOutlines", "UseThumbs",
                                                                   "FullScreen"};
inline constexpr std::array<std::string_view, 5> kViewerPreferenceNames = {
    "HideToolbar", "HideMenubar", "HideWindowUI", "FitWindow", "CenterWindow"};
inline constexpr std::array<std::string_view, 8> kDestKindNames = {"XYZ",  "Fit",  "FitH",  "FitV",
                                                                   "FitR", "FitB", "FitBH", "FitBV"};

// A set of viewer preferences, one bit per value in one byte.
class TPdfViewerPreferences {
public:
  constexpr TPdfViewerPreferences() = default;
  constexpr TPdfViewerPreferences(std::initializer_list<TPdfViewerPreference> values) {
    for (TPdfViewerPreference v : values) Include(v);
  }
  constexpr void Include(TPdfViewerPreference v) { FBits |= Bit(v); }
  constexpr void Exclude(TPdfViewerPreference v) { FBits &= static_cast<std::uint8_t>(~Bit(v)); }
  constexpr bool Contains(TPdfViewerPreference v) const { return (FBits & Bit(v)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr std::uint8_t AsByte() const { return FBits; }
  friend constexpr bool operator==(TPdfViewerPreferences, TPdfViewerPreferences) = default;

private:
  static constexpr std::uint8_t Bit(TPdfViewerPreference v) { return static_cast<std::uint8_t>(1u << v); }
  std::uint8_t FBits = 0;
};

// A target view on a page, written as a destination array.
class TPdfPageDestination {
public:
  // `doc` and `page` are not owned.
  explicit TPdfPageDestination(TPdfDoc* doc, TPdfDictionary* page = nullptr, TPdfDestKind kind = dkXYZ);

  // A new array, owned by the caller: the page (as a reference), the kind's name, then the
  // coordinates the kind takes. A coordinate below -100 is written null ("leave unchanged"), but
  // for dkFitR, whose rectangle needs all four numbers. A negative Zoom is set to 0 first. Throws
  // EPdfInvalidValue "BuildArray --invalid value." for a Kind outside the enumeration.
  std::unique_ptr<TPdfArray> BuildArray();

  TPdfDoc* Doc;
  TPdfDictionary* Page;
  TPdfDestKind Kind;
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  float Zoom = 0;
};

// The information dictionary. Each setter puts a text under its key, so a repeated call moves the
// key to the end.
class TPdfInfo : public TPdfDictionaryWrapper {
public:
  void SetAuthor(const std::string& text);
  // The two dates are always the local time of the call, whatever `date` holds.
  void SetCreationDate(TDateTime date);
  void SetModDate(TDateTime date);
  void SetCreator(const std::string& text);
  void SetTitle(const std::string& text);
  void SetSubject(const std::string& text);
  void SetKeywords(const std::string& text);

private:
  void PutText(std::string_view key, const std::string& text);
};

// The document catalog.
class TPdfCatalog : public TPdfDictionaryWrapper {
public:
  // Changes the name in place when the entry exists, so it keeps its position. These three throw
  // EPdfInvalidValue "<operation> --invalid value." for a value outside the enumeration, which
  // then changes nothing.
  void SetPageLayout(TPdfPageLayout layout);
  void SetPageMode(TPdfPageMode mode);
  // Makes sure "ViewerPreferences" exists; pmUseNone and pmFullScreen remove the entry.
  void SetNonFullScreenPageMode(TPdfPageMode mode);
  // Each flag in the set is put as true, each other removed. An empty set without
  // "ViewerPreferences" changes nothing.
  void SetViewerPreference(TPdfViewerPreferences preferences);
  // Makes a "Pages" node the catalog's page tree; any other dictionary is ignored.
  void AttachPageTree(TPdfDictionary* node);
  // Writes OpenAction as a destination array, or removes the entry when there is none.
  void StoreOpenAction();

  std::unique_ptr<TPdfPageDestination> OpenAction;  // owned

private:
  void SetNameInPlace(TPdfDictionary& dict, std::string_view key, std::string_view name);
  TPdfDictionary* ViewerPreferences();
};

// Whatever a client attaches to an outline entry, destroyed with the entry.
class TPdfEntryData {
public:
  virtual ~TPdfEntryData() = default;
};

// One outline item. The document owns every entry; the links between entries do not own.
class TPdfOutlineEntry : public TPdfDictionaryWrapper {
public:
  // A new entry whose dictionary is numbered in the parent's document, owned by that document,
  // and linked as the parent's last child (the parent's Count grows by one). Throws Exception
  // "CreateEntry --invalid parent." without a parent.
  static TPdfOutlineEntry* CreateEntry(TPdfOutlineEntry* parent);

  // Writes Count (negative when closed), Title, Dest and the links, then lets the first child and
  // the next sibling write theirs.
  virtual void StoreKeys();

  TPdfOutlineEntry* Parent = nullptr;
  TPdfOutlineEntry* Next = nullptr;
  TPdfOutlineEntry* Prev = nullptr;
  TPdfOutlineEntry* First = nullptr;
  TPdfOutlineEntry* Last = nullptr;
  std::unique_ptr<TPdfPageDestination> Dest;  // owned
  TPdfDoc* Doc = nullptr;
  std::string Title;
  bool Opened = false;
  std::int32_t Count = 0;
  std::unique_ptr<TPdfEntryData> OwnedData;  // owned

protected:
  TPdfOutlineEntry() = default;
  void StoreCount();
  void StoreChildren();
};

// The outline tree's root: "Type" /Outlines, open, no title.
class TPdfOutlineRoot : public TPdfOutlineEntry {
public:
  // Numbers the root's dictionary in the document's table. The document owns the root.
  explicit TPdfOutlineRoot(TPdfDoc* doc);
  void StoreKeys() override;
};

// The base of report components, named here so that the document side can speak of the report
// type without knowing the layout library.
class TAbstractPReport : public TComponent {
public:
  std::string ClassName() const override { return "TAbstractPReport"; }
};

class TPdfDoc {
public:
  TPdfDoc();
  ~TPdfDoc();
  TPdfDoc(const TPdfDoc&) = delete;
  TPdfDoc& operator=(const TPdfDoc&) = delete;

  // Releases any open document and builds a new one: catalog 1, [outline root 2,] information
  // dictionary, page tree root. Numbering restarts at 1.
  void OpenDocument();
  // Releases every object of the open document; no effect when none is open. The canvas stays
  // (unbound).
  void CloseDocument();
  // Opens a document with one page whose canvas only measures and writes nothing.
  void OpenMeasuringDocument();
  // Header, objects in number order, cross-reference table and trailer, from the stream's start.
  // Throws EPdfInvalidOperation "SaveToStream --there is no document to save." when no document is
  // open or it has no page; nothing is written then. A stream that fails while written throws its
  // own exception when it has them enabled, else Exception "Stream write error"; what was written
  // stays.
  void SaveToStream(std::ostream& stream);
  // The same bytes in a string made at the file's size, so that saving to memory copies nothing
  // more than saving to a file. Throws as SaveToStream does for no document.
  std::string SaveToString();

  // Non-owning; each throws EPdfInvalidOperation while no document is open.
  TPdfCanvas* GetCanvas() const;
  TPdfCatalog* GetRoot() const;
  TPdfInfo* GetInfo();  // creates the information dictionary when missing
  TPdfOutlineRoot* GetOutlineRoot() const;

  // Appends a page (and its content stream) to the page tree node and binds the canvas to it.
  // Throws EPdfInvalidOperation "AddPage --current pages null." while there is no page tree.
  void AddPage();

  // A new font of the class registered as `name` (any letter case), named "F<n>" with n the number
  // of fonts before it; owned by the document. Throws Exception "CreateFont --InvalidFontName:<name>"
  // for an unknown name.
  TPdfFont* CreateFont(const std::string& name);
  // The document's font created under exactly `name`, else CreateFont(name). Throws
  // EPdfInvalidOperation while no document is open.
  TPdfFont* GetFont(const std::string& name);

  // The registered XObject whose "Name" is `name`, or nullptr (also while closed).
  TPdfStream* FindXObject(std::string_view name) const;
  // Registers an XObject stream under a resource name. A direct `object` is numbered and owned by
  // the table from then on; one already registered keeps its first name. Throws EPdfInvalidValue
  // for no object ("RegisterXObject --AObject is null"), a dictionary whose Type is not XObject
  // ("RegisterXObject --not XObject"; ownership is not taken), a name holding a NUL byte, which no
  // file can carry ("RegisterXObject --invalid name."; ownership is not taken) or a name in use
  // ("RegisterXObject --dupulicate name: <name>"; the object is numbered by then).
  void RegisterXObject(TPdfStream* object, const std::string& name);
  // Numbers an image and registers it under `name`. Throws Exception for a name in use ("AddImage
  // --the image named <name> is already exists..") or a stream that is not an image XObject
  // ("AddImage --the image is not valid TPdfImage.."), and EPdfInvalidOperation
  // "AddObject --wrong object type." for an image numbered before, and EPdfInvalidValue "AddImage
  // --invalid image name." for a name holding a NUL byte. The table owns the image once
  // it is numbered; before that, ownership stays with the caller.
  void AddImage(const std::string& name, TPdfImage* image);
  // The same for an owned image: on failure the image is destroyed; on success it is returned,
  // owned by the table.
  TPdfImage* AddImage(const std::string& name, std::unique_ptr<TPdfImage> image);

  // A new page tree node numbered in the table: a kid of `parent` when that is a "Pages" node,
  // else the catalog's page tree.
  TPdfDictionary* CreatePagesNode(TPdfDictionary* parent);
  // Appends `kid` to the node's "Kids" (as a reference) and sets "Count" to the number of kids.
  void AddKid(TPdfDictionary* node, TPdfDictionary* kid);
  // The "Font" or "XObject" dictionary inside a page's "Resources", or nullptr.
  static TPdfDictionary* ResourceDictOf(const TPdfDictionary* page, std::string_view name);

  bool IsOpen() const { return FIsOpen; }
  TPdfXref* Xref() const { return FXref.get(); }
  TPdfDictionary* PagesNode() const { return FPagesNode; }
  TPdfHeader* Header() const { return FHeader.get(); }
  TPdfTrailer* Trailer() const { return FTrailer.get(); }
  std::int32_t FontCount() const { return static_cast<std::int32_t>(FFonts.size()); }

  // Settings; UseOutlines is read by OpenDocument.
  bool UseOutlines = false;
  static constexpr TPdfCompressionMethod CompressionMethod = cmNone;  // nothing is compressed
  std::uint16_t DefaultPageWidth = 596;
  std::uint16_t DefaultPageHeight = 842;

private:
  friend class TPdfOutlineEntry;
  friend class TPdfOutlineRoot;

  void CreateCatalogDict();
  void CreateOutlineRoot();
  void CreateInfoDict();
  template <class Wrapper>
  Wrapper* AdoptWrapper(std::unique_ptr<Wrapper> wrapper);
  TPdfDictionary* NewNumberedDictionary();
  bool HasPage() const;
  // What every save does first: refuses a document without page, stamps ModDate, stores the open
  // action and the outline's keys.
  void PrepareSave();
  // Appends the whole file to `out`, whose first byte lies `written` bytes into the file. With a
  // `flushBlock`, it is called whenever `out` holds a block's worth, and must empty `out`.
  void AppendFile(std::string& out, std::int64_t written, const std::function<void()>& flushBlock);
  // Operations that need the object table refuse a closed document.
  void RequireOpen(std::string_view operation) const;

  TPdfCatalog* FCatalog = nullptr;
  TPdfDictionary* FPagesNode = nullptr;
  std::unique_ptr<TPdfCanvas> FCanvas;
  std::unique_ptr<TPdfHeader> FHeader;
  std::unique_ptr<TPdfTrailer> FTrailer;
  std::unique_ptr<TPdfXref> FXref;
  TPdfInfo* FInfo = nullptr;
  bool FIsOpen = false;
  std::vector<std::unique_ptr<TPdfFont>> FFonts;
  std::vector<std::unique_ptr<TPdfDictionaryWrapper>> FWrappers;
  TPdfOutlineRoot* FOutlineRoot = nullptr;
  std::unique_ptr<TPdfArray> FXObjects;
  std::string FSaveBuffer;  // reused across the objects of one save
};
