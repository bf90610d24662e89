// The report component: its settings, the document it opens, the pages it renders and the file it
// writes, including the saves that fail.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "layout/PRLabels.h"
#include "layout/PReport.h"
#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"
#include "tests/layout/LayoutTestFiles.h"
#include "tests/layout/TestSheet.h"
#include "tests/support/FullDiskWriter.h"
#include "tests/support/OtherUser.h"
#include "tests/support/PdfReaders.h"

namespace {

// The constructor puts the label on the sheet, then SetUp empties the folder, and only then does
// the test body run. Each test therefore starts with a report that has no document of its own yet
// and with no files from the test before.
class ReportTest : public ::testing::Test {
protected:
  // Many tests compare the whole folder listing, so a file left by an earlier test would make them
  // fail.
  void SetUp() override { ClearTestFolder(); }

  // The sheet has one label, so that a page has something of its own to show.
  ReportTest() {
    TPRLabel* label = FSheet.AddAt<TPRLabel>(217, 152, 201, 19);
    label->SetCaption("Nom");
  }

  TestSheet FSheet;
  // Bound to the sheet's report, so it must stay declared after FSheet: members are initialised in
  // the order of their declaration.
  TPReport& FReport = *FSheet.Report;
};

// Both helpers return references into the document, so the results must not be used after the
// report has finished, discarded or restarted it.
const TPdfDictionary& InfoOf(TPdfDoc& doc) { return *doc.GetInfo()->Dict(); }
const TPdfDictionary& CatalogOf(const TPdfDoc& doc) { return *doc.GetRoot()->Dict(); }

TEST_F(ReportTest, StartsIdleWithTheInitialSettings) {
  // The clock is read on both sides of the construction, so the default creation date can be
  // checked as a range without knowing the exact moment.
  const TDateTime before = Now();
  TPReport fresh;
  const TDateTime after = Now();
  EXPECT_EQ(fresh.FileName(), "default.pdf");
  EXPECT_EQ(fresh.PagesPrinted(), 0);
  EXPECT_EQ(fresh.Author(), "");
  EXPECT_EQ(fresh.Creator(), "");
  EXPECT_EQ(fresh.Keywords(), "");
  EXPECT_EQ(fresh.Subject(), "");
  EXPECT_EQ(fresh.Title(), "");
  EXPECT_GE(fresh.CreationDate(), before);
  EXPECT_LE(fresh.CreationDate(), after);
  EXPECT_EQ(fresh.ModDate(), 0);
  EXPECT_EQ(fresh.PageMode(), pmUseNone);
  EXPECT_EQ(fresh.NonFullScreenPageMode(), pmUseNone);
  EXPECT_EQ(fresh.PageLayout(), plSinglePage);
  EXPECT_EQ(fresh.CompressionMethod(), cmNone);
  EXPECT_FALSE(fresh.UseOutlines());
  EXPECT_TRUE(fresh.ViewerPreference().Empty());
  EXPECT_EQ(fresh.Document(), nullptr);
  EXPECT_EQ(fresh.LayoutOutlineRoot(), nullptr);
  ASSERT_NE(fresh.LayoutCanvas(), nullptr);
  EXPECT_EQ(fresh.LayoutCanvas()->TargetCanvas(), nullptr);
}

// Each locked setting: a change to try, and a check that it took.
struct LockedSetting {
  const char* Name;
  std::function<void(TPReport&)> Change;
  std::function<bool(const TPReport&)> Changed;
};

// Every value tried here must differ from the setting's initial one, for example pmUseThumbs
// against pmUseNone. Otherwise Changed would already be true while the report is locked, and the
// test below would fail although the setter refused.
const std::vector<LockedSetting>& LockedSettings() {
  static const std::vector<LockedSetting> settings = {
      {"Author", [](TPReport& r) { r.SetAuthor("A"); }, [](const TPReport& r) { return r.Author() == "A"; }},
      {"CreationDate", [](TPReport& r) { r.SetCreationDate(1); },
       [](const TPReport& r) { return r.CreationDate() == 1; }},
      {"Creator", [](TPReport& r) { r.SetCreator("C"); },
       [](const TPReport& r) { return r.Creator() == "C"; }},
      {"Keywords", [](TPReport& r) { r.SetKeywords("K"); },
       [](const TPReport& r) { return r.Keywords() == "K"; }},
      {"ModDate", [](TPReport& r) { r.SetModDate(2); }, [](const TPReport& r) { return r.ModDate() == 2; }},
      {"Subject", [](TPReport& r) { r.SetSubject("S"); },
       [](const TPReport& r) { return r.Subject() == "S"; }},
      {"Title", [](TPReport& r) { r.SetTitle("T"); }, [](const TPReport& r) { return r.Title() == "T"; }},
      {"PageLayout", [](TPReport& r) { r.SetPageLayout(plTwoColumnLeft); },
       [](const TPReport& r) { return r.PageLayout() == plTwoColumnLeft; }},
      {"PageMode", [](TPReport& r) { r.SetPageMode(pmUseThumbs); },
       [](const TPReport& r) { return r.PageMode() == pmUseThumbs; }},
      {"NonFullScreenPageMode", [](TPReport& r) { r.SetNonFullScreenPageMode(pmUseOutlines); },
       [](const TPReport& r) { return r.NonFullScreenPageMode() == pmUseOutlines; }},
      {"UseOutlines", [](TPReport& r) { r.SetUseOutlines(true); },
       [](const TPReport& r) { return r.UseOutlines(); }},
      {"ViewerPreference", [](TPReport& r) { r.SetViewerPreference({vpFitWindow}); },
       [](const TPReport& r) { return r.ViewerPreference() == TPdfViewerPreferences{vpFitWindow}; }},
  };
  return settings;
}

// The messages are checked in the table of every failure; here, what the refusal leaves.
TEST_F(ReportTest, LockedSettingsKeepTheirValueWhileOpenAndChangeWhenIdle) {
  FReport.StartDocument();
  for (const LockedSetting& setting : LockedSettings()) {
    EXPECT_THROW(setting.Change(FReport), EPdfInvalidOperation) << setting.Name;
    EXPECT_FALSE(setting.Changed(FReport)) << setting.Name;
  }
  // Discarding the document lifts the lock. The same changes then succeed, which shows that the
  // open document was the reason for the refusal and not the values themselves.
  FReport.DiscardDocument();
  for (const LockedSetting& setting : LockedSettings()) {
    setting.Change(FReport);
    EXPECT_TRUE(setting.Changed(FReport)) << setting.Name;
  }
}

TEST_F(ReportTest, StampsTheSettingsOnTheCatalogAndTheInformation) {
  FReport.SetAuthor("Dr M");
  FReport.SetCreator("Corpulix");
  FReport.SetKeywords("poids");
  FReport.SetSubject("Fiche");
  FReport.SetTitle("Patient");
  FReport.SetPageMode(pmUseThumbs);
  FReport.SetPageLayout(plOneColumn);
  FReport.SetNonFullScreenPageMode(pmUseOutlines);
  FReport.SetViewerPreference({vpHideToolbar, vpCenterWindow});
  // The settings have to come before this call, because their setters throw while a document is
  // open. The dictionaries are read straight after it, with no page rendered, so it is the start
  // that writes the entries.
  FReport.StartDocument();
  TPdfDoc& doc = *FReport.Document();

  const TPdfDictionary& info = InfoOf(doc);
  const std::vector<std::pair<const char*, const char*>> texts = {{"Author", "Dr M"},
                                                                  {"Creator", "Corpulix"},
                                                                  {"Keywords", "poids"},
                                                                  {"Subject", "Fiche"},
                                                                  {"Title", "Patient"}};
  for (const auto& [key, value] : texts) {
    ASSERT_NE(info.LookupText(key), nullptr) << key;
    EXPECT_EQ(info.LookupText(key)->Value, value) << key;
  }
  // This test sets neither date, yet both entries are there once the document is open.
  EXPECT_NE(info.LookupText("CreationDate"), nullptr);
  EXPECT_NE(info.LookupText("ModDate"), nullptr);

  const TPdfDictionary& catalog = CatalogOf(doc);
  EXPECT_EQ(catalog.LookupName("PageMode")->Value, "UseThumbs");
  EXPECT_EQ(catalog.LookupName("PageLayout")->Value, "OneColumn");
  const TPdfDictionary* viewer = catalog.LookupDictionary("ViewerPreferences");
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->LookupName("NonFullScreenPageMode")->Value, "UseOutlines");
  EXPECT_TRUE(viewer->LookupBoolean("HideToolbar")->Value);
  EXPECT_TRUE(viewer->LookupBoolean("CenterWindow")->Value);
  // A preference that was not chosen has no entry at all, rather than one that says false.
  EXPECT_EQ(viewer->LookupBoolean("FitWindow"), nullptr);
}

TEST_F(ReportTest, EmptyTextsStillBecomeEntriesAndFullScreenIsNoNonFullScreenMode) {
  // Full screen makes no sense as the mode to use outside full screen, so the setter does not keep
  // it and the setting reads pmUseNone.
  FReport.SetNonFullScreenPageMode(pmFullScreen);
  EXPECT_EQ(FReport.NonFullScreenPageMode(), pmUseNone);
  FReport.StartDocument();
  const TPdfDictionary& info = InfoOf(*FReport.Document());
  for (const char* key : {"Author", "Creator", "Keywords", "Subject", "Title"}) {
    ASSERT_NE(info.LookupText(key), nullptr) << key;
    EXPECT_EQ(info.LookupText(key)->Value, "") << key;
  }
  const TPdfDictionary* viewer = CatalogOf(*FReport.Document()).LookupDictionary("ViewerPreferences");
  // Either outcome will do: no viewer dictionary at all, or one without this entry.
  EXPECT_TRUE(viewer == nullptr || viewer->Lookup("NonFullScreenPageMode") == nullptr);
}

TEST_F(ReportTest, OutlinesLinkTheDocumentsOutlineRootOnlyWhenSwitchedOn) {
  FReport.StartDocument();
  EXPECT_EQ(FReport.LayoutOutlineRoot(), nullptr);
  EXPECT_EQ(CatalogOf(*FReport.Document()).Lookup("Outlines"), nullptr);
  FReport.DiscardDocument();

  FReport.SetUseOutlines(true);
  FReport.StartDocument();
  TPROutlineRoot* link = FReport.LayoutOutlineRoot();
  ASSERT_NE(link, nullptr);
  TPdfOutlineRoot* root = FReport.Document()->GetOutlineRoot();
  // The two point at each other, but the ownership runs one way: the document's root owns the link
  // through OwnedData. The link therefore goes when the document goes, and LayoutOutlineRoot has
  // to be null again after the discard below.
  EXPECT_EQ(link->OutlineEntry, root);
  EXPECT_EQ(root->OwnedData.get(), link);
  // Starting again drops the first document with the link it owns (the sanitizer build watches).
  FReport.StartDocument();
  EXPECT_NE(FReport.LayoutOutlineRoot(), nullptr);
  FReport.DiscardDocument();
  EXPECT_EQ(FReport.LayoutOutlineRoot(), nullptr);
}

TEST_F(ReportTest, StartingTwiceKeepsOneFreshDocumentAndWritesNothing) {
  FReport.SetFileName(TestFilePath("twice.pdf"));
  FReport.StartDocument();
  // A page is rendered first so that the second start has something to drop. Without it, the zero
  // counts below would hold even if the first document had been kept.
  FReport.RenderPage(*FSheet.Page);
  FReport.StartDocument();
  ASSERT_NE(FReport.Document(), nullptr);
  EXPECT_EQ(FReport.PagesPrinted(), 0);
  EXPECT_EQ(FReport.Document()->PagesNode()->LookupNumber("Count")->Value, 0);
  EXPECT_EQ(FReport.LayoutCanvas()->TargetCanvas(), nullptr);
  EXPECT_TRUE(TestFolderEntries().empty());
}

// There are two ways to have no document: none was ever started, or the one with a page in it was
// discarded. Both are refused in the same way, and the file named beforehand is not created.
TEST_F(ReportTest, FinishingWithoutADocumentWritesNothing) {
  FReport.SetFileName(TestFilePath("never.pdf"));
  EXPECT_THROW(FReport.FinishDocument(), EInvalidOperation);
  FReport.StartDocument();
  FReport.RenderPage(*FSheet.Page);
  FReport.DiscardDocument();
  EXPECT_THROW(FReport.FinishDocument(), EInvalidOperation);
  EXPECT_TRUE(TestFolderEntries().empty());
}

TEST_F(ReportTest, PagesPrintedIsThePageNumberWhileItPrints) {
  std::vector<int> numbers;
  // The handler runs inside RenderPage and sees the count already raised: 1 during the first page
  // and 2 during the second, not 0 and 1.
  FSheet.Page->OnPrintPage = [&](TPRPage&, TPRCanvas&) { numbers.push_back(FReport.PagesPrinted()); };
  FReport.StartDocument();
  FReport.RenderPage(*FSheet.Page);
  FReport.RenderPage(*FSheet.Page);
  EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
  EXPECT_EQ(FReport.PagesPrinted(), 2);
}

TEST_F(ReportTest, TwoRendersOfOnePageGiveTwoPagesWithTheSameContent) {
  const std::string path = TestFilePath("two pages.pdf");
  FReport.SetFileName(path);
  FReport.StartDocument();
  FReport.RenderPage(*FSheet.Page);
  FReport.RenderPage(*FSheet.Page);
  // The contents have to be read before FinishDocument, which lets go of the document.
  const std::vector<std::string> contents = PageContents(*FReport.Document());
  ASSERT_EQ(contents.size(), 2u);
  EXPECT_EQ(contents[0], contents[1]);
  EXPECT_NE(contents[0].find("(Nom) Tj"), std::string::npos);
  FReport.FinishDocument();
  EXPECT_TRUE(PassesPdfReaders(path));
  const CommandResult text = RunCommand("pdftotext " + ShellQuoted(path) + " -");
  // pdftotext ends each page with a form feed.
  const std::size_t firstPageEnd = text.Output.find('\f');
  ASSERT_NE(firstPageEnd, std::string::npos);
  EXPECT_NE(text.Output.substr(0, firstPageEnd).find("Nom"), std::string::npos);
  // This search starts at the first form feed, so a match can only lie on the second page. The one
  // above is cut off at that form feed and covers the first page alone.
  EXPECT_NE(text.Output.find("Nom", firstPageEnd), std::string::npos);
}

TEST_F(ReportTest, FinishingWritesTheFileNamedAtThatMomentAndReleasesTheDocument) {
  FReport.SetFileName(TestFilePath("first.pdf"));
  FReport.StartDocument();
  FReport.RenderPage(*FSheet.Page);
  const std::string path = TestFilePath("chosen.pdf");
  // The file name is not among the locked settings and may change while the document is open. Only
  // the name in force at FinishDocument counts, so "first.pdf" never appears in the folder.
  FReport.SetFileName(path);
  FReport.FinishDocument();
  EXPECT_EQ(FReport.Document(), nullptr);
  EXPECT_EQ(FReport.LayoutCanvas()->TargetCanvas(), nullptr);
  EXPECT_EQ(TestFolderEntries(), (std::vector<std::string>{"chosen.pdf"}));
  EXPECT_EQ(ReadFileBytes(path).substr(0, 9), "%PDF-1.2 ");
  EXPECT_TRUE(PassesPdfReaders(path));
}

TEST_F(ReportTest, AFileNameAsLongAsTheSystemAllowsIsSavedToo) {
  // The name itself fills the limit: 251 letters and the 4 of ".pdf". A save that first wrote
  // beside the target under this name plus a suffix would go over it and fail.
  const std::string name = std::string(251, 'n') + ".pdf";  // 255 bytes, the longest name
  FReport.SetFileName(TestFilePath(name));
  FReport.StartDocument();
  FReport.RenderPage(*FSheet.Page);
  FReport.FinishDocument();
  EXPECT_EQ(TestFolderEntries(), (std::vector<std::string>{name}));
}

TEST_F(ReportTest, SavingGivesANewFileTheUsualModeAndKeepsTheModeOfTheFileItReplaces) {
  // The mask is fixed so that the expected mode does not depend on who runs the tests: 0666
  // without the bits of 022 is 0644. It belongs to the whole process, so the old one is kept and
  // put back at the end.
  const mode_t mask = ::umask(022);
  const std::string fresh = TestFilePath("fresh.pdf");
  FReport.SetFileName(fresh);
  FReport.StartDocument();
  FReport.RenderPage(*FSheet.Page);
  FReport.FinishDocument();
  struct stat info {};
  ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  EXPECT_TRUE(PassesPdfReaders(fresh));

  // 0640 is chosen to differ from the 0644 that a new file gets under this mask, so a replacement
  // that did not take over the old mode would show.
  const std::string kept = TestFilePath("kept.pdf");
  WriteFileBytes(kept, "old");
  ::chmod(kept.c_str(), 0640);
  FReport.SetFileName(kept);
  FReport.StartDocument();
  FReport.RenderPage(*FSheet.Page);
  FReport.FinishDocument();
  ASSERT_EQ(::stat(kept.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_TRUE(PassesPdfReaders(kept));
  ::umask(mask);
}

TEST_F(ReportTest, SavingThroughASymbolicLinkWritesTheFileItNamesAndKeepsTheLink) {
  std::filesystem::create_directory(TestFilePath("exports"));
  const std::string real = TestFilePath("exports/patient.pdf");
  WriteFileBytes(real, "the previous export");
  const std::string link = TestFilePath("latest.pdf");
  // A relative target is resolved from the folder that holds the link, not from the current
  // directory, so it leads to the file written above.
  std::filesystem::create_symlink("exports/patient.pdf", link);
  FReport.SetFileName(link);
  FReport.StartDocument();
  FReport.RenderPage(*FSheet.Page);
  FReport.FinishDocument();
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(real).substr(0, 9), "%PDF-1.2 ");
  EXPECT_TRUE(PassesPdfReaders(real));
  // The listing shows the link and the folder only, so the save left no extra file beside the
  // link.
  EXPECT_EQ(TestFolderEntries(), (std::vector<std::string>{"exports", "latest.pdf"}));
}

TEST_F(ReportTest, AFileOrFolderTheUserMayNotWriteIsRefusedAndKeepsItsBytes) {
  if (!CanRunAsOtherUsers()) GTEST_SKIP() << "needs root, to save as a user without rights";
  namespace fs = std::filesystem;
  // The file's own mode decides. In the first case the folder would let the user put a new file in
  // place of the old one, but the file is write-protected, so the save must be refused. In the
  // last case no new file can be made in the folder, yet the file itself may be written, so the
  // save goes through.
  struct Case {
    const char* Name;
    fs::perms Folder;
    fs::perms File;
    bool Saves;
  };
  // The save runs as a user who owns neither the folder nor the file.
  const Case cases[] = {
      {"a write-protected file in a folder anyone may write in", fs::perms(0777), fs::perms(0444), false},
      {"a file that is not the user's in a folder nobody may write in", fs::perms(0555), fs::perms(0644),
       false},
      {"a file anyone may write in a folder nobody may write in", fs::perms(0555), fs::perms(0666), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearTestFolder();
    const std::string folder = TestFilePath("shared");
    fs::create_directory(folder);
    const std::string path = folder + "/patient.pdf";
    WriteFileBytes(path, "the previous export");
    fs::permissions(path, c.File);
    fs::permissions(folder, c.Folder);
    struct stat before {};
    ::stat(path.c_str(), &before);
    // The empty string returned at the end stands for a save that went through. When the save is
    // refused, the text of its error comes back instead, and the checks below compare it.
    const std::optional<std::string> message = RunAsUser(kNobody, kNogroup, [&] {
      FReport.SetFileName(path);
      FReport.StartDocument();
      FReport.RenderPage(*FSheet.Page);
      FReport.FinishDocument();
      return std::string();
    });
    ASSERT_TRUE(message.has_value());
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename());
    // Refused or not, the folder holds the one file it had, so no temporary file stays behind.
    EXPECT_EQ(left, std::vector<std::string>{"patient.pdf"});
    if (c.Saves) {
      EXPECT_EQ(*message, "");
      EXPECT_TRUE(PassesPdfReaders(path));
      struct stat after {};
      ::stat(path.c_str(), &after);
      // The same inode shows that the file was written in place. A new file moved over the old one
      // would have another inode and would belong to the user who saved.
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_uid, before.st_uid);
    } else {
      EXPECT_EQ(*message, "Cannot create file \"" + path + "\". Permission denied");
      EXPECT_EQ(ReadFileBytes(path), "the previous export");
    }
    // Gives the owner full rights on the folder again before the next case clears it.
    fs::permissions(folder, fs::perms::owner_all);
  }
}

TEST_F(ReportTest, AFailedSaveLeavesNoFileKeepsTheOldOneAndTheDocumentOpen) {
  // Each amount of room runs twice, once for a file with one name and once for a file with a
  // second hard link. The failure therefore strikes at the start, early and late in both ways of
  // writing.
  struct Case {
    const char* Name;
    std::size_t Room;
    bool HardLinked;  // so that the file is written in place, and its old bytes put back
  };
  const Case cases[] = {
      {"no room at all", 0, false},
      {"room for the header only", 100, false},
      {"room for most of the document", 1000, false},
      {"no room at all, in place", 0, true},
      {"room for the header only, in place", 100, true},
      {"room for most of the document, in place", 1000, true},
  };
  const std::string path = TestFilePath("patient.pdf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearTestFolder();
    WriteFileBytes(path, "the previous export");
    std::vector<std::string> names = {"patient.pdf"};
    // Moving a new file over one name would leave the second name on the old bytes, so a file with
    // two names has to be written in place. That is the harder case: the old bytes are overwritten
    // and must be restored.
    if (c.HardLinked) {
      ASSERT_EQ(::link(path.c_str(), TestFilePath("second name.pdf").c_str()), 0);
      names.push_back("second name.pdf");
    }
    FReport.SetFileName(path);
    FReport.SetByteWriter(FullDiskWriter(c.Room));
    // From the second case on, the document whose save failed is still open here. Starting again
    // drops it, so every case begins with a fresh document of one page.
    FReport.StartDocument();
    FReport.RenderPage(*FSheet.Page);
    try {
      FReport.FinishDocument();
      // Reached only when FinishDocument returns without throwing, which would mean that the write
      // error was lost.
      ADD_FAILURE() << "saved onto a full disk";
    } catch (const ESaveError& e) {
      EXPECT_STREQ(e.what(), "Stream write error");
      EXPECT_EQ(e.Path(), path);
      // The system's error number has to come through from the writer to the caller, next to the
      // path that was being saved.
      EXPECT_EQ(e.ErrorNumber(), ENOSPC);
    }
    EXPECT_EQ(ReadFileBytes(path), "the previous export");
    EXPECT_EQ(TestFolderEntries(), names);
    EXPECT_NE(FReport.Document(), nullptr);
  }
  // The document that stayed open can still be saved once the disk has room again.
  FReport.SetByteWriter({});
  // Nothing is started or rendered again: this saves the document of the last case, whose write
  // broke off after 1000 bytes. A failed save must therefore leave the document fit to be written
  // from the beginning.
  FReport.FinishDocument();
  EXPECT_TRUE(PassesPdfReaders(path));
}

// On a file system without locks (NFS without its lock service) an export still saves, and
// leaves nothing but its file, whether it is new, replaced or written in place.
TEST_F(ReportTest, AnExportWhereLocksFailSavesAndLeavesOnlyItsFile) {
  const std::string path = TestFilePath("patient.pdf");
  FReport.SetFileName(path);
  // Stands in for a lock call that fails: it returns -1 and sets errno to ENOLCK, the error for a
  // system that has no locks available.
  FReport.SetFileLocker([](int, int) {
    errno = ENOLCK;
    return -1;
  });
  // The order matters, since each pass uses the file left by the one before: the first creates it,
  // the second finds and replaces it, and the third gives it a second name first, so that it is
  // written in place.
  for (const char* name : {"a new file", "a replaced file", "a file with a second link"}) {
    SCOPED_TRACE(name);
    if (std::string(name) == "a file with a second link") {
      ASSERT_EQ(::link(path.c_str(), TestFilePath("second name.pdf").c_str()), 0);
    }
    FReport.StartDocument();
    FReport.RenderPage(*FSheet.Page);
    FReport.FinishDocument();
    EXPECT_TRUE(PassesPdfReaders(path));
  }
  // Only the two names of the export are listed, so neither a lock file nor a temporary one is
  // left from the three saves.
  EXPECT_EQ(TestFolderEntries(), (std::vector<std::string>{"patient.pdf", "second name.pdf"}));
}

TEST_F(ReportTest, NoPageOrNoFolderLeavesNothingBehindAndTheDocumentOpen) {
  const std::string existing = TestFilePath("old.pdf");
  WriteFileBytes(existing, "old bytes");
  const std::vector<std::string> targets = {existing, TestFilePath("new.pdf")};
  // No page is rendered, so finishing is refused for both targets. The existing file must keep its
  // bytes, and the new one must not be created, not even empty.
  for (const std::string& target : targets) {
    FReport.SetFileName(target);
    FReport.StartDocument();
    EXPECT_THROW(FReport.FinishDocument(), EPdfInvalidOperation);
    EXPECT_NE(FReport.Document(), nullptr);
  }
  EXPECT_EQ(ReadFileBytes(existing), "old bytes");
  EXPECT_EQ(TestFolderEntries(), (std::vector<std::string>{"old.pdf"}));

  FReport.SetFileName(TestFilePath("missing folder/new.pdf"));
  FReport.StartDocument();
  // This time there is a page, so the missing folder is what makes the save fail.
  FReport.RenderPage(*FSheet.Page);
  EXPECT_THROW(FReport.FinishDocument(), Exception);
  EXPECT_NE(FReport.Document(), nullptr);
  EXPECT_EQ(TestFolderEntries(), (std::vector<std::string>{"old.pdf"}));
}

TEST_F(ReportTest, ErrorsWhileAPagePrintsPassThroughAndLeaveTheDocumentOpen) {
  FSheet.Page->OnPrintPage = [](TPRPage&, TPRCanvas&) { throw Exception("the page failed"); };
  FReport.StartDocument();
  EXPECT_THROW(FReport.RenderPage(*FSheet.Page), Exception);
  EXPECT_NE(FReport.Document(), nullptr);
  // The count is raised before the handler runs and is not taken back when it throws, so the
  // failed page still counts.
  EXPECT_EQ(FReport.PagesPrinted(), 1);
}

}  // namespace
