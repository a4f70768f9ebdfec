#pragma once
// Windows opened the way the user opens them: from the tile menu.
class Form;
class QWidget;
class frmDashboard;

namespace testenv {

// The tile menu, shown to the administrator (logged in as such).
frmDashboard& adminMenu();
// A window opened by a click on its tile, and active.
void fromTheMenu(QWidget* tile, Form& w);

} // namespace testenv
