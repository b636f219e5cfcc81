#pragma once

// The places and sizes of the four windows and their controls, one table
// per window, read by every face. No layout manages the windows: each
// control keeps the rectangle given here, in pixels at 96 dpi (a face on a
// screen of another DPI scales them). A control is named here by what it is
// for; each face maps that to its own control (the Qt object name, the
// Win32 control id).

#include <cstddef>

namespace brindle::ui::logic::layout {

// A rectangle at 96 dpi: left, top, width, height.
struct Rect {
  int left;
  int top;
  int width;
  int height;
  constexpr int Right() const { return left + width; }
  bool operator==(const Rect&) const = default;
};

// One row of a window's table: a control and its rectangle.
template <typename Control>
struct ControlPlace {
  Control control;
  Rect place;
};

// The rectangle of `control` in `table`. Every control has a row (checked
// below for each window), so the fallback is never reached.
template <typename Control, std::size_t N>
constexpr Rect PlaceIn(const ControlPlace<Control> (&table)[N], Control control) {
  for (const ControlPlace<Control>& row : table) {
    if (row.control == control) return row.place;
  }
  return {0, 0, 0, 0};
}

// Whether each of the `count` controls (0 .. count-1) has exactly one row.
template <typename Control, std::size_t N>
constexpr bool EveryControlOnce(const ControlPlace<Control> (&table)[N], int count) {
  if (static_cast<int>(N) != count) return false;
  for (int c = 0; c < count; ++c) {
    int rows = 0;
    for (const ControlPlace<Control>& row : table) rows += static_cast<int>(row.control) == c;
    if (rows != 1) return false;
  }
  return true;
}

// Main window Form1: MainWindowClient is its place on the screen and the
// size of its client area; it cannot be resized.
enum class MainControl {
  Status,                  // Label1: the listing's count and notes
  ListingGauge,            // Gauge1: over Status, which it covers while shown
  EntryList,               // ListView1
  DirectoryTree,           // TreeView1
  LoadButton,              // Button2 "Load DAT"
  ExitButton,              // Button3 "Exit"
  ExtractDirectoryButton,  // Button4 "Extract folder"
  ExtractSelectionButton,  // Button5 "Extract file(s)"
  ExtendedCheck,           // CheckBox1 "Show extended information"
  AboutButton,             // Button1 "About..."
};
inline constexpr Rect MainWindowClient{203, 144, 481, 307};
inline constexpr ControlPlace<MainControl> MainPlaces[] = {
    {MainControl::Status, {248, 260, 141, 13}},
    {MainControl::ListingGauge, {248, 260, 141, 16}},
    {MainControl::EntryList, {204, 4, 269, 245}},
    {MainControl::DirectoryTree, {8, 4, 189, 245}},
    {MainControl::LoadButton, {8, 256, 75, 25}},
    {MainControl::ExitButton, {396, 256, 75, 25}},
    {MainControl::ExtractDirectoryButton, {88, 256, 75, 25}},
    {MainControl::ExtractSelectionButton, {168, 256, 75, 25}},
    {MainControl::ExtendedCheck, {88, 288, 241, 13}},
    {MainControl::AboutButton, {396, 288, 75, 17}},
};
static_assert(EveryControlOnce(MainPlaces, 10));
constexpr Rect PlaceOf(MainControl control) {
  return PlaceIn(MainPlaces, control);
}
// The list's columns, left to right: FileName, Type, Offset, Size.
inline constexpr int ListColumnWidths[] = {100, 40, 60, 60};
// The check box's caption may widen it, where the toolkit's font is wider,
// up to this gap before the "About..." button.
inline constexpr int ExtendedCheckRightLimit = PlaceOf(MainControl::AboutButton).left - 8;

// Progress window Form2: ProgressWindowOuter is its place on the screen and
// its outer size, the frame included.
enum class ProgressControl {
  WorkGauge,  // Gauge1
};
inline constexpr Rect ProgressWindowOuter{292, 234, 285, 69};
inline constexpr ControlPlace<ProgressControl> ProgressPlaces[] = {
    {ProgressControl::WorkGauge, {4, 16, 269, 17}},
};
static_assert(EveryControlOnce(ProgressPlaces, 1));
constexpr Rect PlaceOf(ProgressControl control) {
  return PlaceIn(ProgressPlaces, control);
}

// Folder chooser frmSelectFolder: an outer size (its frame included) of
// this width and height, centred over the main window when first shown.
enum class ChooserControl {
  FolderList,       // DirectoryListBox1
  DriveSelector,    // DriveComboBox1, closed
  NewFolderButton,  // Button1 "New Folder"
  SelectButton,     // Button2 "Select"
  CancelButton,     // Button3 "Cancel"
};
inline constexpr int ChooserOuterWidth = 260;
inline constexpr int ChooserOuterHeight = 196;
inline constexpr ControlPlace<ChooserControl> ChooserPlaces[] = {
    {ChooserControl::FolderList, {4, 28, 145, 133}},
    {ChooserControl::DriveSelector, {4, 8, 145, 19}},
    {ChooserControl::NewFolderButton, {164, 76, 75, 21}},
    {ChooserControl::SelectButton, {164, 104, 75, 21}},
    {ChooserControl::CancelButton, {164, 132, 75, 21}},
};
static_assert(EveryControlOnce(ChooserPlaces, 5));
constexpr Rect PlaceOf(ChooserControl control) {
  return PlaceIn(ChooserPlaces, control);
}
// The drive selector's height with its list dropped down, for a toolkit
// that sizes the two together.
inline constexpr int DriveSelectorDroppedHeight = 200;

// About box frmAbout: AboutBoxClient is its place on the screen and the size
// of its client area; it cannot be resized.
enum class AboutControl {
  MadeBy,   // Label1
  Mail,     // Label2
  Member,   // Label3
  Site,     // Label4
  Moving,   // Label5: keeps its size and wraps
  NewHost,  // Label6
  BigDeal,  // Button1 "Big deal..."
};
inline constexpr Rect AboutBoxClient{192, 107, 245, 198};
inline constexpr ControlPlace<AboutControl> AboutPlaces[] = {
    {AboutControl::MadeBy, {16, 12, 160, 13}},   {AboutControl::Mail, {84, 28, 102, 13}},
    {AboutControl::Member, {16, 48, 160, 13}},   {AboutControl::Site, {52, 64, 166, 13}},
    {AboutControl::Moving, {20, 88, 213, 45}},   {AboutControl::NewHost, {60, 136, 138, 13}},
    {AboutControl::BigDeal, {156, 164, 75, 25}},
};
static_assert(EveryControlOnce(AboutPlaces, 7));
constexpr Rect PlaceOf(AboutControl control) {
  return PlaceIn(AboutPlaces, control);
}
// The labels but Moving may widen, where the toolkit's font is wider, up
// to this gap before the window's right edge.
inline constexpr int AboutLabelRightLimit = AboutBoxClient.width - 4;

}  // namespace brindle::ui::logic::layout
