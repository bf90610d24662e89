/*
 * Carries one PDF document from creation to the saved file. Whether FDocument is set is the state
 * everything turns on: rendering and finishing need it, the locked setters refuse to work while it
 * is there. StartDocument copies the settings into a new document, RenderPage points the shared
 * canvas handle at each new page before the page prints itself, and FinishDocument saves and then
 * releases. The handle and the outline link point into the document, so both are cleared whenever
 * it is released.
 */
#include "layout/PReport.h"

#include <ostream>

#include "layout/PRPage.h"
#include "pdf/PdfCanvas.h"
#include "platform/Exception.h"

// ---- TPRCanvas ---------------------------------------------------------------------------------

TPdfCanvas& TPRCanvas::Target() const {
  if (FTarget == nullptr) throw EPdfInvalidOperation("TargetCanvas --no page is being printed.");
  return *FTarget;
}

// ---- TPROutlineRoot ----------------------------------------------------------------------------

TPROutlineRoot* TPROutlineRoot::CreateFor(TPdfDoc& doc) {
  TPdfOutlineRoot* root = doc.GetOutlineRoot();
  auto link = std::make_unique<TPROutlineRoot>();
  link->OutlineEntry = root;
  // Taken before the move, which leaves link empty; the pointer stays valid because the object
  // itself does not move.
  TPROutlineRoot* raw = link.get();
  root->OwnedData = std::move(link);
  return raw;
}

// ---- TPReport: life ----------------------------------------------------------------------------

TPReport::TPReport() : FCreationDate(Now()), FLayoutCanvas(std::make_unique<TPRCanvas>()) {}

TPReport::~TPReport() { DiscardDocument(); }

void TPReport::ReleaseDocument() {
  // The handle must not keep pointing at the canvas of a document that is gone.
  FLayoutCanvas->SetTargetCanvas(nullptr);
  FLayoutOutlineRoot = nullptr;  // owned by the document's outline root, which goes with it
  FDocument.reset();
}

void TPReport::DiscardDocument() {
  if (FDocument != nullptr) ReleaseDocument();
}

// ---- TPReport: operations ----------------------------------------------------------------------

void TPReport::StartDocument() {
  DiscardDocument();
  auto doc = std::make_unique<TPdfDoc>();
  doc->UseOutlines = FUseOutlines;
  // The document becomes the member before it is opened, so if a later step here throws, the
  // settings stay locked until DiscardDocument or the next StartDocument releases it.
  FDocument = std::move(doc);
  FDocument->OpenDocument();
  if (FDocument->UseOutlines) FLayoutOutlineRoot = TPROutlineRoot::CreateFor(*FDocument);
  StampCatalog();
  StampInformation();
  FPagesPrinted = 0;
}

void TPReport::StampCatalog() {
  TPdfCatalog* catalog = FDocument->GetRoot();
  catalog->SetPageMode(FPageMode);
  catalog->SetPageLayout(FPageLayout);
  // pmUseNone means no entry is written. The setter also turns pmFullScreen into pmUseNone, so
  // that mode never reaches the catalog from here.
  if (FNonFullScreenPageMode != pmUseNone) catalog->SetNonFullScreenPageMode(FNonFullScreenPageMode);
  if (!FViewerPreference.Empty()) catalog->SetViewerPreference(FViewerPreference);
}

// Every entry is written, an empty text as an empty string.
void TPReport::StampInformation() {
  TPdfInfo* info = FDocument->GetInfo();
  info->SetAuthor(FAuthor);
  info->SetCreationDate(FCreationDate);
  info->SetCreator(FCreator);
  info->SetKeywords(FKeywords);
  info->SetModDate(FModDate);
  info->SetSubject(FSubject);
  info->SetTitle(FTitle);
}

void TPReport::RenderPage(TPRPage& page) {
  if (FDocument == nullptr) throw EInvalidOperation("document is null..");
  FDocument->AddPage();
  ++FPagesPrinted;  // the page's own number while it prints
  // Fetched after AddPage, so that the handle leads to the new page. It keeps this target after
  // the page has printed, until the next RenderPage or ReleaseDocument changes it.
  FLayoutCanvas->SetTargetCanvas(FDocument->GetCanvas());
  page.EmitPage(*FLayoutCanvas);
}

TSaveResult TPReport::FinishDocument() {
  if (FDocument == nullptr) throw EInvalidOperation("document is null..");
  // On failure the document stays open: the next StartDocument discards it, or a second
  // FinishDocument (say, to another folder) may still save it.
  const TSaveResult result = WriteFileSafely(
      FFileName, [this](std::ostream& stream) { FDocument->SaveToStream(stream); }, FSeams);
  // Reached only when the save returned normally, and not earlier because the callback above
  // writes from FDocument.
  ReleaseDocument();
  return result;
}

// ---- TPReport: locked settings -----------------------------------------------------------------

void TPReport::RequireIdle(const char* setterName) const {
  // Each locked setter calls this before it assigns, as a change made after the stamping would not
  // reach the open document. The file name, byte writer and locker go without it because they are
  // read only when FinishDocument saves.
  if (FDocument != nullptr) throw EPdfInvalidOperation(std::string(setterName) + " --invalid operation.");
}

void TPReport::SetAuthor(std::string text) {
  RequireIdle("SetAuthor");
  FAuthor = std::move(text);
}

void TPReport::SetCreationDate(TDateTime date) {
  RequireIdle("SetCreationDate");
  FCreationDate = date;
}

void TPReport::SetCreator(std::string text) {
  RequireIdle("SetCreator");
  FCreator = std::move(text);
}

void TPReport::SetKeywords(std::string text) {
  RequireIdle("SetKeyWords");
  FKeywords = std::move(text);
}

void TPReport::SetModDate(TDateTime date) {
  RequireIdle("SetModDate");
  FModDate = date;
}

void TPReport::SetSubject(std::string text) {
  RequireIdle("SetSubject");
  FSubject = std::move(text);
}

void TPReport::SetTitle(std::string text) {
  RequireIdle("SetTitle");
  FTitle = std::move(text);
}

void TPReport::SetPageLayout(TPdfPageLayout layout) {
  RequireIdle("SetPageLayout");
  FPageLayout = layout;
}

void TPReport::SetPageMode(TPdfPageMode mode) {
  RequireIdle("SetPageMode");
  FPageMode = mode;
}

void TPReport::SetNonFullScreenPageMode(TPdfPageMode mode) {
  RequireIdle("SetNonFullScreenPageMode");
  FNonFullScreenPageMode = mode == pmFullScreen ? pmUseNone : mode;
}

void TPReport::SetUseOutlines(bool use) {
  RequireIdle("SetUseOutlines");
  FUseOutlines = use;
}

void TPReport::SetViewerPreference(TPdfViewerPreferences preferences) {
  RequireIdle("SetViewerPreference");
  FViewerPreference = preferences;
}
