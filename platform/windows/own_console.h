#pragma once

namespace orvendel {

// Explorer opens a console for a program it starts (a double-click, files
// dropped on it) and closes it the moment the program ends, with whatever the
// program said. Such a console serves this process alone; one started from a
// prompt is shared with the prompt, and one run by a script or a pipe reads
// no console. ProcessesOnConsole is GetConsoleProcessList's count, 0 without
// a console. Wine started from a Unix terminal gives the program a console of
// its own too, but shows it in that terminal, which stays open.
bool IsOwnConsole(unsigned long ProcessesOnConsole, bool InputIsConsole, bool UnderWine);

// IsOwnConsole for this process's console, standard input and system.
bool HasOwnConsole();

// Returns once Enter is pressed on the console, or its input ends.
void WaitForEnter();

}  // namespace orvendel
