// SPDX-License-Identifier: MIT
// What screen readers get from the program's labels: the text they show, as it changes.
#pragma once

// Every QLabel of the program (the coloured statics too) answers screen readers with the text
// it shows: as its name, unless one was set on purpose, and through a read-only text interface.
// Safe to call more than once; needs the application object.
void InstallAccessibleLabels();
