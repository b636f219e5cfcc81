#pragma once

// The fixed texts of the four windows, one place for every face.

namespace brindle::ui::logic::texts {

// Main window Form1.
inline constexpr char MainCaption[] = "Starvane Brindle! - by Quillon @ Tinkerfold";
inline constexpr char LoadDat[] = "Load DAT";              // Button2
inline constexpr char Exit[] = "Exit";                     // Button3
inline constexpr char ExtractFolder[] = "Extract folder";  // Button4
inline constexpr char ExtractFiles[] = "Extract file(s)";  // Button5
inline constexpr char About[] = "About...";                // Button1
inline constexpr char ExtendedInformation[] = "Show extended information (slower navigation)";
inline constexpr const char* ListColumns[] = {"FileName", "Type", "Offset", "Size"};
// OpenDialog1: its title, its two filters (name and pattern) and the
// default extension.
inline constexpr char OpenDialogTitle[] = "Open Dunmarrow 1 DAT";
inline constexpr char ArchiveFilterName[] = "Dunmarrow 1 DAT Files";
inline constexpr char ArchiveFilterPattern[] = "*.dat";
inline constexpr char AllFilesFilterName[] = "All Files";
inline constexpr char AllFilesFilterPattern[] = "*.*";
inline constexpr char DefaultExtension[] = "dat";

// Progress window Form2.
inline constexpr char ProgressCaption[] = "Loading DAT...";

// Folder chooser frmSelectFolder.
inline constexpr char ChooserCaption[] = "Select da folda";
inline constexpr char NewFolder[] = "New Folder";  // Button1
inline constexpr char Select[] = "Select";         // Button2
inline constexpr char Cancel[] = "Cancel";         // Button3
inline constexpr char NamePromptTitle[] = "Create New Folder";
inline constexpr char NamePromptLabel[] = "Select folder's name";
inline constexpr int NamePromptMaxLength = 255;

// About box frmAbout.
inline constexpr char AboutCaption[] = "About...";
inline constexpr char AboutMadeBy[] = "This program was made by Quillon";  // Label1
inline constexpr char AboutMail[] = "quillon@tinkerfold.example";          // Label2, red
inline constexpr char AboutMember[] = "Proud member of Tinkerfold";        // Label3
inline constexpr char AboutSite[] = "www.tinkerfold.example";              // Label4, red
inline constexpr char AboutMoving[] =                                      // Label5
    "We're about to change hosting, we will be moving to Mirewatch @ Hostwell but we don't "
    "know when, so stay tuned at:";
inline constexpr char AboutNewHost[] = "tinkerfold.hostwell.example";  // Label6
inline constexpr char BigDeal[] = "Big deal...";                       // Button1

// Editing: the context menus' items, the dialogs they open and their
// questions. The items' shortcuts (Delete for "Remove", Ctrl+S for "Save as
// new archive...") are the face's to show, in its toolkit's own words.
inline constexpr char OpenEntry[] = "Open";
inline constexpr char ExtractEntries[] = "Extract...";
inline constexpr char ReplaceWithFile[] = "Replace with file...";
inline constexpr char RemoveEntries[] = "Remove";
inline constexpr char AddFiles[] = "Add files...";
inline constexpr char NewDirectory[] = "New directory...";
inline constexpr char VerifyArchive[] = "Verify archive";
inline constexpr char SaveAsNewArchive[] = "Save as new archive...";
inline constexpr char DiscardChanges[] = "Discard changes";
// The file dialogs: "Replace with file..." (one file, any name), "Add
// files..." (several), "Save as new archive..." (the archive filters of
// OpenDialog1 and the default extension; the logic asks before an existing
// file is replaced).
inline constexpr char ReplaceDialogTitle[] = "Replace entry with file";
inline constexpr char AddDialogTitle[] = "Add files to directory";
inline constexpr char SaveDialogTitle[] = "Save as new Dunmarrow 1 DAT";
// "New directory..."'s one-line prompt (at most NamePromptMaxLength
// characters).
inline constexpr char DirectoryPromptTitle[] = "New directory";
inline constexpr char DirectoryPromptLabel[] = "Name of the new directory";
// The questions, with Yes and No.
inline constexpr char UnsavedChangesTitle[] = "Unsaved changes";
// "Open" of a file no program is set to open: the question's title, and
// what is said after its name (the question offers the folder that holds
// it).
inline constexpr char NoProgramTitle[] = "Open";
inline constexpr char NoProgramSaid[] = ": no program is set to open files of this type.";
inline constexpr char ShowFolderAsked[] = "Show the folder that holds it?";

}  // namespace brindle::ui::logic::texts
