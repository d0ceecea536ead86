// The program's side of the content reader's failures: shown to the user in message boxes.
#pragma once

// Sets the reader's error reporter (SetContentErrorReporter) to show each failure in a message box
// ("Error"), counting user actions by the platform's count. The program sets it up at start-up,
// before it reads any content; the content tool and the fuzz targets, which link no GUI, never do.
void ShowContentErrorsInMessageBoxes();
