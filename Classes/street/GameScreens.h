#pragma once
// The screens' assembly: fills the shell's screen makers with the screen classes. Called by what
// puts the game together (the hosts, the runner, test and bench harnesses) before the
// application's initInstance(); the shell below never calls up to it.
#include "app/RoutedScreens.h"

// A maker already installed (a test's stand-in) is kept.
void registerGameScreens(ScreenMakers& makers);
