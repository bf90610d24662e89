#pragma once
// The report component: it owns one PDF document for the length of one export. Its user calls
// StartDocument, then RenderPage once per page, then FinishDocument, which writes the file named by
// FileName. The settings are stamped on the document when it starts, so those are locked while a
// document is open.
//
// Saving is safe (see platform/SafeFileWrite.h): a failed save leaves no file behind and an existing file of
// that name as it was, and what belongs to a replaced file (owner, group, mode, links) is kept.

#include <memory>
#include <string>

#include "pdf/PdfDoc.h"
#include "platform/DateTime.h"
#include "platform/SafeFileWrite.h"

class TPdfCanvas;
class TPRPage;

// The handle passed down to a page, its panels and their items while a page prints.
class TPRCanvas {
public:
  // The canvas of the page being printed, not owned; nullptr while no page prints.
  TPdfCanvas* TargetCanvas() const { return FTarget; }
  void SetTargetCanvas(TPdfCanvas* canvas) { FTarget = canvas; }
  // The target canvas; throws EPdfInvalidOperation "TargetCanvas --no page is being printed."
  // when there is none, for printing code that has no use for an empty handle.
  TPdfCanvas& Target() const;

private:
  TPdfCanvas* FTarget = nullptr;
};

// The layout side's link to a document outline entry (not owned: the document owns its entries).
class TPROutlineEntry : public TPdfEntryData {
public:
  TPdfOutlineEntry* OutlineEntry = nullptr;
};

// The link to the document's outline root. It is owned by that root (stored in its OwnedData) and
// destroyed with the document.
class TPROutlineRoot : public TPROutlineEntry {
public:
  // A new link for the outline root of `doc`, stored in the root's OwnedData; returns it, owned by
  // the root. Throws EPdfInvalidOperation when the document has no outline tree.
  static TPROutlineRoot* CreateFor(TPdfDoc& doc);
};

class TPReport : public TAbstractPReport {
public:
  // FileName "default.pdf", CreationDate the moment of construction, everything else empty, zero
  // or the first value of its type; no document open.
  TPReport();
  // Discards an open document without writing it.
  ~TPReport() override;
  std::string ClassName() const override { return "TPReport"; }

  // --- the operations, in the order an export calls them ---

  // Discards an open document (nothing is written), then opens a new one with this component's
  // settings: catalog, information dictionary, page tree and, with UseOutlines, an outline tree.
  void StartDocument();
  // Adds a page to the open document and lets `page` print itself into it. Throws
  // EInvalidOperation "document is null.." when no document is open. Errors raised while the page
  // prints pass through; the document stays open.
  void RenderPage(TPRPage& page);
  // Saves the open document into FileName and releases it. Throws EInvalidOperation
  // "document is null.." when no document is open; nothing reaches the disk then. When the file
  // cannot be written (no page was rendered, the folder cannot be written, the disk is full) the
  // error reaches the caller with its message, no file is left behind, an existing file keeps its
  // bytes and the document stays open, so that a later StartDocument discards it. An unwritable
  // target throws ESaveError "Cannot create file "<FileName>". <reason>", a full disk ESaveError
  // "Stream write error"; both carry the errno of the reason. Says whether the save first put back
  // the old bytes of an earlier save of the same file that was killed midway.
  TSaveResult FinishDocument();
  // Releases an open document without writing anything; no effect when none is open.
  void DiscardDocument();

  // --- state ---

  // The open document (owned by this component), or nullptr.
  TPdfDoc* Document() const { return FDocument.get(); }
  // The pages rendered since the last StartDocument.
  std::int32_t PagesPrinted() const { return FPagesPrinted; }
  // The handle passed to pages, owned by this component.
  TPRCanvas* LayoutCanvas() const { return FLayoutCanvas.get(); }
  // The outline link while a document with outlines is open (owned by that document), or nullptr.
  TPROutlineRoot* LayoutOutlineRoot() const { return FLayoutOutlineRoot; }
  // Always cmNone, the method's only value: the component compresses nothing and offers no setter.
  static constexpr TPdfCompressionMethod CompressionMethod() { return cmNone; }

  // --- settings that may change at any time ---

  const std::string& FileName() const { return FFileName; }
  void SetFileName(std::string name) { FFileName = std::move(name); }

  // --- settings locked while a document is open ---
  // Each setter throws EPdfInvalidOperation "Set<Property> --invalid operation." while a document
  // is open and leaves the value unchanged ("SetKeyWords" for the keywords).

  const std::string& Author() const { return FAuthor; }
  void SetAuthor(std::string text);
  TDateTime CreationDate() const { return FCreationDate; }
  void SetCreationDate(TDateTime date);
  const std::string& Creator() const { return FCreator; }
  void SetCreator(std::string text);
  const std::string& Keywords() const { return FKeywords; }
  void SetKeywords(std::string text);
  TDateTime ModDate() const { return FModDate; }
  void SetModDate(TDateTime date);
  const std::string& Subject() const { return FSubject; }
  void SetSubject(std::string text);
  const std::string& Title() const { return FTitle; }
  void SetTitle(std::string text);
  TPdfPageLayout PageLayout() const { return FPageLayout; }
  void SetPageLayout(TPdfPageLayout layout);
  TPdfPageMode PageMode() const { return FPageMode; }
  void SetPageMode(TPdfPageMode mode);
  // pmFullScreen, which makes no sense on leaving full-screen mode, is stored as pmUseNone.
  TPdfPageMode NonFullScreenPageMode() const { return FNonFullScreenPageMode; }
  void SetNonFullScreenPageMode(TPdfPageMode mode);
  bool UseOutlines() const { return FUseOutlines; }
  void SetUseOutlines(bool use);
  TPdfViewerPreferences ViewerPreference() const { return FViewerPreference; }
  void SetViewerPreference(TPdfViewerPreferences preferences);

  // Replaces how FinishDocument writes bytes into the saved file (see platform/SafeFileWrite.h); an empty
  // writer restores the default. Tests hand in writers that fail the way a full disk does.
  void SetByteWriter(TFileByteWriter writer) { FSeams.WriteBytes = std::move(writer); }
  // Replaces how FinishDocument locks the files of a save (see platform/SafeFileWrite.h); an empty
  // locker restores the default. Tests hand in lockers that fail as on a file system without locks.
  void SetFileLocker(TFileLocker locker) { FSeams.Lock = std::move(locker); }

private:
  // Throws the locked setter's error while a document is open.
  void RequireIdle(const char* setterName) const;
  void StampCatalog();
  void StampInformation();
  // Frees the document and forgets everything that pointed into it.
  void ReleaseDocument();

  std::string FFileName = "default.pdf";
  std::int32_t FPagesPrinted = 0;
  std::string FAuthor;
  TDateTime FCreationDate = 0;
  std::string FCreator;
  std::string FKeywords;
  TDateTime FModDate = 0;
  std::string FSubject;
  std::string FTitle;
  std::unique_ptr<TPRCanvas> FLayoutCanvas;
  std::unique_ptr<TPdfDoc> FDocument;
  TPdfPageMode FPageMode = pmUseNone;
  TPdfPageMode FNonFullScreenPageMode = pmUseNone;
  TPdfPageLayout FPageLayout = plSinglePage;
  bool FUseOutlines = false;
  TPROutlineRoot* FLayoutOutlineRoot = nullptr;
  TPdfViewerPreferences FViewerPreference;
  TSaveSeams FSeams;
};
