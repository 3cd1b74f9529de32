#pragma once
// The window a dialog opens over: the one the user is working in.

class QWidget;

namespace pellidor {

// The modal window that holds the application's input (the configuration editor), else the
// active window (the production station's, the linker's), else the given fallback (the main
// window). A dialog over another window would raise that window above the one the user asked from.
QWidget* dialogParent(QWidget* fallback);

}  // namespace pellidor
