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
inline constexpr int ListColumnWidths[] = {100, 40, 60, 60};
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

}  // namespace brindle::ui::logic::texts
