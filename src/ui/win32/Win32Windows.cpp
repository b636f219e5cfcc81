/*
 * Makes the four windows with their logic objects and wires them together. Members are built in
 * the header's declaration order, so mainFace comes first and its handle exists when the other
 * faces take it as their owner.
 */
#include "ui/win32/Win32Windows.h"

#include <commctrl.h>

namespace brindle::win32 {
namespace {

// The common controls are registered before the first window is made: the
// members below need them in their constructors.
Win32Dialogs& WithCommonControls(Win32Dialogs& dialogs) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC =
      ICC_STANDARD_CLASSES | ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES | ICC_USEREX_CLASSES;
  InitCommonControlsEx(&controls);
  return dialogs;
}

}  // namespace

Win32Windows::Win32Windows(Win32Dialogs& dialogs)
    : mainFace(WithCommonControls(dialogs)),
      main(mainFace),
      progressFace(mainFace.Handle(), dialogs),
      progress(progressFace),
      folderChooserFace(mainFace.Handle(), dialogs),
      folderChooser(folderChooserFace),
      aboutFace(mainFace.Handle(), dialogs),
      about(aboutFace) {
  // Each logic object takes its face at construction, so a face can be given its logic only here,
  // once both exist.
  mainFace.SetLogic(main);
  progressFace.SetLogic(progress);
  folderChooserFace.SetLogic(folderChooser);
  aboutFace.SetLogic(about);
  main.AttachWindows(progress, folderChooser, about);
  folderChooser.Start();
}

void Win32Windows::SetDialogs(Win32Dialogs& dialogs) {
  mainFace.SetDialogs(dialogs);
  progressFace.SetDialogs(dialogs);
  folderChooserFace.SetDialogs(dialogs);
  aboutFace.SetDialogs(dialogs);
}

}  // namespace brindle::win32
