// The app's sources are built into the executable only. The app tests compile the pieces they
// exercise here, once for the whole test binary; main() and the window stay out.
#include "app/AppMain.cpp"
#include "app/AppOptions.cpp"
#include "app/GameApp.cpp"
#include "app/Headless.cpp"
#include "app/HeadlessInput.cpp"
#include "app/HeadlessReport.cpp"
#include "app/HeadlessScript.cpp"
