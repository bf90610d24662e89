/*
 * Builds a PDF document in memory and writes it out as one file. Opening a document creates the
 * object table, then the catalog, the optional outline root, the information dictionary and the
 * page tree. Fonts, images and outline entries are then numbered in that same table, and the
 * canvas draws on the page added last. Saving first stores the late values (modification date,
 * open action, outline keys), then walks the table by number, noting each object's offset for the
 * cross-reference table. A page must exist before a save, and closing releases everything that
 * points into the table before the table itself.
 */
#include "pdf/PdfDoc.h"

#include <functional>
#include <ostream>

#include "pdf/PdfCanvas.h"
#include "pdf/detail/PdfFonts.h"
#include "platform/Exception.h"

namespace {

constexpr std::string_view kProducer = "Quillset version 0.9";
// Objects are gathered into one buffer and handed to the stream in blocks of about this size.
constexpr std::size_t kSaveBlockSize = 64 * 1024;
// What SaveToString reserves per object for everything but the streams' data.
constexpr std::size_t kTextRoomPerObject = 256;
// A new page's entries (Type, Parent, MediaBox, Resources, Contents), and the hidden entries in
// which the canvas stores a page's text state when it leaves it.
constexpr std::int32_t kPageEntries = 5;
constexpr std::int32_t kCanvasStateEntries = 6;

std::unique_ptr<TPdfName> NewName(std::string_view value) {
  return std::make_unique<TPdfName>(std::string(value));
}

// The name written for an enumeration value. A cast can make any byte a value of the enumeration;
// one past its names is refused rather than read from beyond the table.
template <std::size_t N>
std::string_view NameOfValue(const std::array<std::string_view, N>& names, unsigned value,
                             std::string_view operation) {
  // The operation's name becomes the start of the message: the page mode table has 4 names, so
  // value 4 throws "SetPageMode --invalid value." when asked for by SetPageMode.
  if (value >= N) throw EPdfInvalidValue(std::string(operation) + " --invalid value.");
  return names[value];
}

// A coordinate of a destination: a number, or null ("keep the viewer's value") below -100.
void AppendCoordinate(TPdfArray& array, std::int32_t value) {
  // The bound itself is still a number: -100 is written as -100, while -101 is written as null.
  if (value < -100) {
    array.Append(std::make_unique<TPdfNull>());
  } else {
    array.Append(std::make_unique<TPdfNumber>(value));
  }
}

}  // namespace

// ---- TPdfPageDestination ----

TPdfPageDestination::TPdfPageDestination(TPdfDoc* doc, TPdfDictionary* page, TPdfDestKind kind)
    : Doc(doc), Page(page), Kind(kind) {}

std::unique_ptr<TPdfArray> TPdfPageDestination::BuildArray() {
  // Without a document the array is made with no object table.
  auto array = std::make_unique<TPdfArray>(Doc == nullptr ? nullptr : Doc->Xref());
  if (Page != nullptr) {
    array->Append(Page);
  } else {
    array->Append(std::make_unique<TPdfNull>());  // keeps the array's shape for a page not chosen yet
  }
  // A kind outside the names throws here, which is why the switch below needs no default case.
  // With dkFitH and Top 700, the finished array is the page, /FitH and 700.
  array->Append(NewName(NameOfValue(kDestKindNames, Kind, "BuildArray")));
  switch (Kind) {
    case dkXYZ:
      AppendCoordinate(*array, Left);
      AppendCoordinate(*array, Top);
      // The member itself is corrected, not just the written value, so the destination keeps Zoom
      // 0 after the call.
      if (Zoom < 0) Zoom = 0;
      array->Append(std::make_unique<TPdfReal>(Zoom));
      break;
    case dkFit:
    case dkFitB:
      break;
    case dkFitH:
    case dkFitBH:
      AppendCoordinate(*array, Top);
      break;
    case dkFitV:
    case dkFitBV:
      AppendCoordinate(*array, Left);
      break;
    case dkFitR:
      // The order is the one PDF gives for FitR: left, bottom, right, top. The values bypass
      // AppendCoordinate, so -150 stays a number here instead of turning into null.
      for (std::int32_t value : {Left, Bottom, Right, Top})
        array->Append(std::make_unique<TPdfNumber>(value));
      break;
  }
  return array;
}

// ---- TPdfInfo ----

void TPdfInfo::PutText(std::string_view key, const std::string& text) {
  Dict()->Put(key, std::make_unique<TPdfText>(text));
}

void TPdfInfo::SetAuthor(const std::string& text) { PutText("Author", text); }
void TPdfInfo::SetCreationDate(TDateTime date) { PutText("CreationDate", PdfDateText(date)); }
void TPdfInfo::SetModDate(TDateTime date) { PutText("ModDate", PdfDateText(date)); }
void TPdfInfo::SetCreator(const std::string& text) { PutText("Creator", text); }
void TPdfInfo::SetTitle(const std::string& text) { PutText("Title", text); }
void TPdfInfo::SetSubject(const std::string& text) { PutText("Subject", text); }
void TPdfInfo::SetKeywords(const std::string& text) { PutText("Keywords", text); }

// ---- TPdfCatalog ----

void TPdfCatalog::SetNameInPlace(TPdfDictionary& dict, std::string_view key, std::string_view name) {
  if (TPdfName* existing = dict.LookupName(key)) {
    existing->Value = std::string(name);
  } else {
    dict.Put(key, NewName(name));
  }
}

void TPdfCatalog::SetPageLayout(TPdfPageLayout layout) {
  SetNameInPlace(*Dict(), "PageLayout", NameOfValue(kPageLayoutNames, layout, "SetPageLayout"));
}

void TPdfCatalog::SetPageMode(TPdfPageMode mode) {
  SetNameInPlace(*Dict(), "PageMode", NameOfValue(kPageModeNames, mode, "SetPageMode"));
}

TPdfDictionary* TPdfCatalog::ViewerPreferences() { return Dict()->LookupDictionary("ViewerPreferences"); }

void TPdfCatalog::SetNonFullScreenPageMode(TPdfPageMode mode) {
  // Called only for its check; the name is dropped. It has to come first, so that a bad value
  // throws before ViewerPreferences is created, and so that the direct index into kPageModeNames
  // below stays within the table.
  NameOfValue(kPageModeNames, mode, "SetNonFullScreenPageMode");
  TPdfDictionary* preferences = ViewerPreferences();
  if (preferences == nullptr)
    preferences = Dict()->Put("ViewerPreferences", std::make_unique<TPdfDictionary>());
  // These two modes are expressed by leaving the entry out, so an earlier choice has to be taken
  // away.
  if (mode == pmUseNone || mode == pmFullScreen) {
    preferences->Remove("NonFullScreenPageMode");
  } else {
    SetNameInPlace(*preferences, "NonFullScreenPageMode", kPageModeNames[mode]);
  }
}

void TPdfCatalog::SetViewerPreference(TPdfViewerPreferences preferences) {
  TPdfDictionary* dict = ViewerPreferences();
  if (dict == nullptr) {
    // Nothing to switch on and nothing to switch off, so no empty dictionary is added to the
    // catalog.
    if (preferences.Empty()) return;
    dict = Dict()->Put("ViewerPreferences", std::make_unique<TPdfDictionary>());
  }
  // The position in the name table is also the enumeration value, so both lists must keep the same
  // order. The set {vpFitWindow} puts FitWindow (index 3) as true and removes the other four
  // names, which makes the call replace earlier choices rather than add to them.
  for (std::size_t bit = 0; bit < kViewerPreferenceNames.size(); ++bit) {
    const auto flag = static_cast<TPdfViewerPreference>(bit);
    if (preferences.Contains(flag)) {
      dict->Put(kViewerPreferenceNames[bit], std::make_unique<TPdfBoolean>(true));
    } else {
      dict->Remove(kViewerPreferenceNames[bit]);
    }
  }
}

void TPdfCatalog::AttachPageTree(TPdfDictionary* node) {
  if (TypeNameOf(node) == "Pages") Dict()->Put("Pages", node);
}

void TPdfCatalog::StoreOpenAction() {
  // Runs at every save and builds a fresh array, so changes made to OpenAction since the last save
  // reach the file, and an action cleared in the meantime disappears from it.
  if (OpenAction) {
    Dict()->Put("OpenAction", OpenAction->BuildArray());
  } else {
    Dict()->Remove("OpenAction");
  }
}

// ---- outlines ----

TPdfOutlineEntry* TPdfOutlineEntry::CreateEntry(TPdfOutlineEntry* parent) {
  // The parent's document supplies both the number and the owner of the new entry, so a parent
  // that belongs to no document is refused as well.
  if (parent == nullptr || parent->Doc == nullptr) throw Exception("CreateEntry --invalid parent.");
  TPdfDoc* doc = parent->Doc;
  // The constructor is protected, so std::make_unique cannot reach it. The document takes the
  // entry before anything else is done, so a later failure does not leak it.
  auto* entry = doc->AdoptWrapper(std::unique_ptr<TPdfOutlineEntry>(new TPdfOutlineEntry()));
  entry->Parent = parent;
  entry->Doc = doc;
  entry->SetDict(doc->NewNumberedDictionary());
  // New entries go last among the parent's children.
  entry->Prev = parent->Last;
  // The old last child must be linked before Last moves on. With children A and B, adding C sets
  // B's Next to C and leaves First at A; in an empty parent, both First and Last become C.
  if (parent->Last != nullptr) parent->Last->Next = entry;
  if (parent->First == nullptr) parent->First = entry;
  parent->Last = entry;
  ++parent->Count;
  return entry;
}

void TPdfOutlineEntry::StoreCount() {
  // The sign carries the open state: three children give 3 when opened and -3 when closed. Count
  // grows only in the direct parent, so grandchildren are not included.
  Dict()->Put("Count", std::make_unique<TPdfNumber>(Opened ? Count : -Count));
}

void TPdfOutlineEntry::StoreChildren() {
  // Only the first child is called from here; it passes the call on to its siblings through Next,
  // so one call on a parent reaches its whole subtree.
  if (First != nullptr) {
    Dict()->Put("First", First->Dict());
    First->StoreKeys();
  }
  if (Last != nullptr) Dict()->Put("Last", Last->Dict());
}

void TPdfOutlineEntry::StoreKeys() {
  StoreCount();
  Dict()->Put("Title", std::make_unique<TPdfText>(Title));
  // Title, Dest and Opened are plain members that a client may change at any time. They reach the
  // dictionary only here, during a save.
  if (Dest) Dict()->Put("Dest", Dest->BuildArray());
  // Readers walk an outline upwards as well as down.
  if (Parent != nullptr) Dict()->Put("Parent", Parent->Dict());
  StoreChildren();
  if (Prev != nullptr) Dict()->Put("Prev", Prev->Dict());
  if (Next != nullptr) {
    Dict()->Put("Next", Next->Dict());
    Next->StoreKeys();
  }
}

TPdfOutlineRoot::TPdfOutlineRoot(TPdfDoc* doc) {
  Count = 0;
  Doc = doc;
  // An open root keeps its stored Count from being negative.
  Opened = true;
  SetDict(doc->NewNumberedDictionary());
  Dict()->Put("Type", NewName("Outlines"));
}

void TPdfOutlineRoot::StoreKeys() {
  // The root has no title, parent or siblings, so only the count and the links to its children are
  // stored.
  StoreCount();
  StoreChildren();
}

// ---- TPdfDoc: lifetime ----

TPdfDoc::TPdfDoc() : FCanvas(std::make_unique<TPdfCanvas>(this)) {}

// Goes through CloseDocument so that the canvas is unbound before the objects it points into are
// destroyed.
TPdfDoc::~TPdfDoc() { CloseDocument(); }

template <class Wrapper>
Wrapper* TPdfDoc::AdoptWrapper(std::unique_ptr<Wrapper> wrapper) {
  // Taken before the move empties the unique_ptr. It stays valid while the list grows, because
  // only the owning pointers move, not the wrappers themselves.
  Wrapper* raw = wrapper.get();
  FWrappers.push_back(std::move(wrapper));
  return raw;
}

void TPdfDoc::RequireOpen(std::string_view operation) const {
  if (!FIsOpen) throw EPdfInvalidOperation(std::string(operation) + " --document is null.");
}

TPdfDictionary* TPdfDoc::NewNumberedDictionary() {
  return FXref->AddObject(std::make_unique<TPdfDictionary>(FXref.get()));
}

void TPdfDoc::OpenDocument() {
  // Pointers obtained from the earlier document, such as its catalog, information dictionary or
  // outline entries, are dead after this.
  CloseDocument();
  FXref = std::make_unique<TPdfXref>();
  FHeader = std::make_unique<TPdfHeader>();
  FTrailer = std::make_unique<TPdfTrailer>(FXref.get());
  FXObjects = std::make_unique<TPdfArray>(FXref.get());
  FIsOpen = true;  // the steps below already need the open table
  try {
    CreateCatalogDict();
    if (UseOutlines) CreateOutlineRoot();
    CreateInfoDict();
    FInfo->SetCreationDate(Now());
    FPagesNode = CreatePagesNode(nullptr);
    FCatalog->AttachPageTree(FPagesNode);
  } catch (...) {
    // Works because FIsOpen was set before the first step; otherwise CloseDocument would return at
    // once and leave a half-built document behind.
    CloseDocument();
    throw;
  }
}

void TPdfDoc::CreateCatalogDict() {
  FCatalog = AdoptWrapper(std::make_unique<TPdfCatalog>());
  TPdfDictionary* dict = NewNumberedDictionary();
  dict->Put("Type", NewName("Catalog"));
  FTrailer->Dict.Put("Root", dict);
  FCatalog->SetDict(dict);
}

void TPdfDoc::CreateOutlineRoot() {
  FOutlineRoot = AdoptWrapper(std::make_unique<TPdfOutlineRoot>(this));
  FCatalog->Dict()->Put("Outlines", FOutlineRoot->Dict());
}

void TPdfDoc::CreateInfoDict() {
  TPdfDictionary* dict = NewNumberedDictionary();
  dict->Put("Producer", std::make_unique<TPdfText>(std::string(kProducer)));
  FTrailer->Dict.Put("Info", dict);
  FInfo = AdoptWrapper(std::make_unique<TPdfInfo>());
  FInfo->SetDict(dict);
}

void TPdfDoc::CloseDocument() {
  if (!FIsOpen) return;
  // The canvas points into the objects released below; it must not store its state into them.
  FCanvas->Unbind();
  // This array, the fonts and the wrappers all refer to the table or to dictionaries it owns, so
  // they are released before it. Fonts and wrappers go newest first.
  FXObjects.reset();
  while (!FFonts.empty()) FFonts.pop_back();
  while (!FWrappers.empty()) FWrappers.pop_back();
  FXref.reset();
  FHeader.reset();
  FTrailer.reset();
  FInfo = nullptr;
  FCatalog = nullptr;
  FOutlineRoot = nullptr;
  FPagesNode = nullptr;
  FIsOpen = false;
}

void TPdfDoc::OpenMeasuringDocument() {
  OpenDocument();
  AddPage();
  FCanvas->SetMeasureOnly(true);
}

// ---- TPdfDoc: access ----

TPdfCanvas* TPdfDoc::GetCanvas() const {
  if (!FIsOpen) throw EPdfInvalidOperation("GetCanvas --Document is null");
  return FCanvas.get();
}

TPdfCatalog* TPdfDoc::GetRoot() const {
  if (!FIsOpen) throw EPdfInvalidOperation("GetRoot --this method can not use this state..");
  return FCatalog;
}

TPdfInfo* TPdfDoc::GetInfo() {
  if (!FIsOpen) throw EPdfInvalidOperation("GetInfo --this method can not use this state..");
  if (FInfo == nullptr) CreateInfoDict();
  return FInfo;
}

TPdfOutlineRoot* TPdfDoc::GetOutlineRoot() const {
  if (!FIsOpen) throw EPdfInvalidOperation("GetOutlineRoot --document is null..");
  // Both conditions count: switching UseOutlines on after opening finds no root, and switching it
  // off hides a root that exists. Either way the call throws.
  if (!UseOutlines || FOutlineRoot == nullptr)
    throw EPdfInvalidOperation("GetOutlineRoot --not use outline mode..");
  return FOutlineRoot;
}

// ---- TPdfDoc: page tree ----

TPdfDictionary* TPdfDoc::CreatePagesNode(TPdfDictionary* parent) {
  RequireOpen("CreatePagesNode");
  TPdfDictionary* node = NewNumberedDictionary();
  node->Put("Type", NewName("Pages"));
  node->Put("Kids", std::make_unique<TPdfArray>(FXref.get()));
  node->Put("Count", std::make_unique<TPdfNumber>(0));
  if (parent != nullptr && TypeNameOf(parent) == "Pages") {
    AddKid(parent, node);
  } else {
    FCatalog->AttachPageTree(node);
  }
  return node;
}

void TPdfDoc::AddKid(TPdfDictionary* node, TPdfDictionary* kid) {
  // The node must already hold Kids and Count, as the nodes made by CreatePagesNode do; neither
  // lookup is checked.
  TPdfArray* kids = node->LookupArray("Kids");
  kids->Append(kid);
  node->LookupNumber("Count")->Value = kids->Count();
}

TPdfDictionary* TPdfDoc::ResourceDictOf(const TPdfDictionary* page, std::string_view name) {
  if (page == nullptr) return nullptr;
  TPdfDictionary* resources = page->LookupDictionary("Resources");
  return resources == nullptr ? nullptr : resources->LookupDictionary(name);
}

void TPdfDoc::AddPage() {
  if (FPagesNode == nullptr) throw EPdfInvalidOperation("AddPage --current pages null.");
  // Numbers follow the order of creation: in a fresh document without outlines, the catalog is 1,
  // the information dictionary 2 and the page tree 3, so the first page becomes 4 and its content
  // stream 5.
  TPdfDictionary* page = NewNumberedDictionary();
  // Room for the entries below and for the six hidden ones the canvas keeps its text state in.
  page->Reserve(kPageEntries + kCanvasStateEntries);
  AddKid(FPagesNode, page);
  page->Put("Type", NewName("Page"));
  page->Put("Parent", FPagesNode);
  // The default size is read for each page, so changing it affects only pages added later. The
  // initial settings give 0 0 596 842.
  page->Put("MediaBox",
            std::make_unique<TPdfArray>(
                FXref.get(), std::initializer_list<std::int32_t>{0, 0, DefaultPageWidth, DefaultPageHeight}));
  auto* resources = page->Put("Resources", std::make_unique<TPdfDictionary>(FXref.get()));
  resources->Reserve(3);
  resources->Put("Font", std::make_unique<TPdfDictionary>(FXref.get()));
  resources->Put("XObject", std::make_unique<TPdfDictionary>(FXref.get()));
  auto* procSet = resources->Put("ProcSet", std::make_unique<TPdfArray>(FXref.get()));
  procSet->Reserve(3);
  for (std::string_view name : {"PDF", "Text", "ImageC"}) procSet->Append(NewName(name));
  page->Put("Contents", FXref->AddObject(std::make_unique<TPdfStream>(FXref.get())));
  // Binding comes last, when the page already has its resources and its content stream.
  FCanvas->BindPage(page);
}

// ---- TPdfDoc: fonts ----

TPdfFont* TPdfDoc::CreateFont(const std::string& name) {
  RequireOpen("CreateFont");
  const TPdfFontFactory* factory = FindFontClass(name);
  if (factory == nullptr) throw Exception("CreateFont --InvalidFontName:" + name);
  std::unique_ptr<TPdfFont> font = (*factory)(FXref.get(), name);
  // The number is taken before the font joins the list, so the first font is F0 and the second F1.
  // Fonts are only removed when the document closes, so a name is not handed out twice.
  std::string resourceName = "F";
  AppendIntegerText(resourceName, FontCount());
  font->Dict()->Put("Name", NewName(resourceName));
  FFonts.push_back(std::move(font));
  return FFonts.back().get();
}

TPdfFont* TPdfDoc::GetFont(const std::string& name) {
  if (!FIsOpen) throw EPdfInvalidOperation("GetFont --document is null.");
  // The oldest match wins when CreateFont was called more than once with the same name.
  for (const auto& font : FFonts)
    if (font->RegisteredName() == name) return font.get();
  return CreateFont(name);
}

// ---- TPdfDoc: XObjects ----

namespace {

// A name cannot carry NUL into a file (EscapeName leaves it out), so "Img\0" + "1" would be written
// as the resource key of "Img1": two images would collapse onto one key.
bool IsWritableResourceName(std::string_view name) { return name.find('\0') == std::string_view::npos; }

}  // namespace

TPdfStream* TPdfDoc::FindXObject(std::string_view name) const {
  // The list exists only while a document is open. Answering nullptr here lets the image checks
  // run on a closed document, which RequireOpen then refuses.
  if (FXObjects == nullptr) return nullptr;
  for (std::int32_t i = 0; i < FXObjects->Count(); ++i) {
    auto* object = dynamic_cast<TPdfStream*>(FXObjects->ItemAt(i));
    if (object == nullptr) continue;
    const TPdfName* objectName = object->Dict.LookupName("Name");
    if (objectName != nullptr && objectName->Value == name) return object;
  }
  return nullptr;
}

void TPdfDoc::RegisterXObject(TPdfStream* object, const std::string& name) {
  if (object == nullptr) throw EPdfInvalidValue("RegisterXObject --AObject is null");
  if (TypeNameOf(&object->Dict) != "XObject") throw EPdfInvalidValue("RegisterXObject --not XObject");
  if (!IsWritableResourceName(name)) throw EPdfInvalidValue("RegisterXObject --invalid name.");
  RequireOpen("RegisterXObject");
  // Images from AddImage arrive already numbered and skip this step. It precedes the duplicate
  // check, so an object refused for its name already belongs to the table.
  if (object->Kind() == okDirect) FXref->AddObject(object);
  // Name is put as the last step below, so its presence marks an object as registered and keeps it
  // from being listed twice.
  if (object->Dict.Lookup("Name") != nullptr) return;
  if (FindXObject(name) != nullptr) throw EPdfInvalidValue("RegisterXObject --dupulicate name: " + name);
  FXObjects->Append(object);
  object->Dict.Put("Name", NewName(name));
}

namespace {

// Runs before the image is numbered, so a refused image leaves the table unchanged and its
// ownership where it was.
void CheckNewImage(const TPdfDoc& doc, const std::string& name, const TPdfImage* image) {
  if (!IsWritableResourceName(name)) throw EPdfInvalidValue("AddImage --invalid image name.");
  if (doc.FindXObject(name) != nullptr)
    throw Exception("AddImage --the image named " + name + " is already exists..");
  const TPdfName* subtype = image == nullptr ? nullptr : image->Dict.LookupName("Subtype");
  if (image == nullptr || TypeNameOf(&image->Dict) != "XObject" || subtype == nullptr ||
      subtype->Value != "Image")
    throw Exception("AddImage --the image is not valid TPdfImage..");
}

}  // namespace

void TPdfDoc::AddImage(const std::string& name, TPdfImage* image) {
  CheckNewImage(*this, name, image);
  RequireOpen("AddImage");
  FXref->AddObject(image);
  RegisterXObject(image, name);
}

TPdfImage* TPdfDoc::AddImage(const std::string& name, std::unique_ptr<TPdfImage> image) {
  CheckNewImage(*this, name, image.get());
  RequireOpen("AddImage");
  TPdfImage* raw = image.get();
  // The unique_ptr still holds the image during this call, so if the table refuses it with an
  // exception, the image is destroyed on the way out.
  FXref->AddObject(raw);
  image.release();  // the table owns it now
  RegisterXObject(raw, name);
  return raw;
}

// ---- TPdfDoc: saving ----

bool TPdfDoc::HasPage() const {
  // A canvas that answers with EPdfInvalidOperation counts as having no page, so the save can
  // report its own message.
  try {
    return FCanvas->GetPage() != nullptr;
  } catch (const EPdfInvalidOperation&) {
    return false;
  }
}

void TPdfDoc::PrepareSave() {
  // Checked before anything is stamped or stored, so a refused save leaves the dictionaries as
  // they were.
  if (!FIsOpen || !HasPage()) throw EPdfInvalidOperation("SaveToStream --there is no document to save.");
  FInfo->SetModDate(Now());
  FCatalog->StoreOpenAction();
  if (UseOutlines && FOutlineRoot != nullptr) FOutlineRoot->StoreKeys();
}

void TPdfDoc::AppendFile(std::string& out, std::int64_t written, const std::function<void()>& flushBlock) {
  // Reads the current `written` and `out` at each call, so offsets stay right across flushes: with
  // 65600 bytes already flushed and 10 in the buffer, the next object starts at 65610.
  auto position = [&] { return static_cast<std::int32_t>(written + static_cast<std::int64_t>(out.size())); };
  FHeader->AppendTo(out);
  // Entry 0 heads the list of free entries in a PDF cross-reference table and has no object to
  // write.
  for (std::int32_t n = 1; n < FXref->EntryCount(); ++n) {
    TPdfXrefEntry& entry = FXref->EntryAt(n);
    const std::int32_t offset = position();
    entry.Value()->AppendIndirect(out);
    entry.Offset = offset;
    // Tested only between objects, so a block can exceed the size: 60 KB waiting plus a 10 KB
    // object go out as 70 KB. What follows the last flush, including the table and trailer, stays
    // in `out` for the caller.
    if (flushBlock && out.size() >= kSaveBlockSize) {
      written += static_cast<std::int64_t>(out.size());
      flushBlock();
    }
  }
  FTrailer->XrefOffset = position();
  // Can only be written now, since it lists the offsets gathered in the loop above.
  FXref->AppendTo(out);
  // Entry 0 is counted too: five objects give a Size of 6.
  FTrailer->Dict.LookupNumber("Size")->Value = FXref->EntryCount();
  FTrailer->AppendTo(out);
}

void TPdfDoc::SaveToStream(std::ostream& stream) {
  PrepareSave();
  // A stream that cannot tell its position (a pipe) is written as it is; offsets count from here.
  const std::streampos start = stream.tellp();
  if (start != std::streampos(-1) && start != std::streampos(0)) stream.seekp(0);
  // A save that failed part way leaves its bytes in the buffer, and they must not end up at the
  // front of this file.
  FSaveBuffer.clear();
  auto flush = [&] {
    stream.write(FSaveBuffer.data(), static_cast<std::streamsize>(FSaveBuffer.size()));
    // A stream without exceptions only records its failure; the caller must not take a half
    // written file for a saved one.
    if (!stream) throw Exception("Stream write error");
    FSaveBuffer.clear();
  };
  AppendFile(FSaveBuffer, 0, flush);
  flush();
  // Clearing a string normally keeps its memory, so the swap with a temporary is what gives it
  // back. Up to 256 KB is kept for the next save; more than that, left by a very large object, is
  // released.
  if (FSaveBuffer.capacity() > 4 * kSaveBlockSize) std::string().swap(FSaveBuffer);
}

std::string TPdfDoc::SaveToString() {
  PrepareSave();
  // Everything but the streams' data is formatted once into `text`; the data are copied once,
  // into the result, whose size is known before it is made.
  struct TDataAt {
    std::size_t TextOffset;  // where the data belong in `text`
    // Borrowed from the stream object, so no stream may change until the copying at the end is
    // done.
    const std::string* Data;
  };
  std::string text;
  std::vector<TDataAt> data;
  // Room enough for the objects of usual documents (a page and its content stream take about 400
  // bytes besides the content): no copy while it grows, and the room never used costs no memory,
  // the system giving pages only when they are first written.
  text.reserve(static_cast<std::size_t>(FXref->EntryCount()) * kTextRoomPerObject + kSaveBlockSize);
  data.reserve(static_cast<std::size_t>(FXref->EntryCount()));
  std::size_t dataSize = 0;
  FHeader->AppendTo(text);
  for (std::int32_t n = 1; n < FXref->EntryCount(); ++n) {
    TPdfXrefEntry& entry = FXref->EntryAt(n);
    // `text` lacks the stream data, so their total is added to get the place in the finished file:
    // 1000 bytes of text after 500 bytes of data put the next object at 1500.
    entry.Offset = static_cast<std::int32_t>(text.size() + dataSize);
    const std::string* streamData = entry.Value()->AppendIndirectHead(text);
    if (streamData != nullptr) {
      // Noted between head and tail, so the recorded position is exactly where the data are to be
      // inserted.
      data.push_back({text.size(), streamData});
      dataSize += streamData->size();
    }
    entry.Value()->AppendIndirectTail(text, streamData != nullptr);
  }
  FTrailer->XrefOffset = static_cast<std::int32_t>(text.size() + dataSize);
  FXref->AppendTo(text);
  FTrailer->Dict.LookupNumber("Size")->Value = FXref->EntryCount();
  FTrailer->AppendTo(text);

  std::string out;
  // The exact final size, so the appends below never have to move the string.
  out.reserve(text.size() + dataSize);
  std::size_t copied = 0;
  for (const TDataAt& at : data) {
    // Copies the text between the previous insertion point and this one. With 300 bytes of text
    // and 50 bytes of data at offset 120, the result is text 0 to 120, the data, then text 120 to
    // 300 from the append after the loop, 350 bytes in all.
    out.append(text, copied, at.TextOffset - copied);
    out += *at.Data;
    copied = at.TextOffset;
  }
  out.append(text, copied);
  return out;
}
