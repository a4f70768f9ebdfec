#pragma once
// The till on a test's own X display (see XDisplay.h), as the cashier meets
// it: the demo shop with the cashier's shift open on this till, printing
// recorded, real message boxes answered by keys, and the login typed.
namespace testenv {

// Once per test program: printing recorded, the program's own message boxes.
void startTillOnX();
// Before each test: the demo shop with the cashier's shift open, and the
// keys and boxes of the last test forgotten.
void freshTillOnX();
// The cashier logs in by keys; the tile menu is on screen after it.
void logInByKeys();

} // namespace testenv
