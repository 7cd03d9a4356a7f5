#pragma once

// What the program does once its first argument is known, on whatever window
// layer and Internet layer it was given.

#include "internet/Internet.h"
#include "platform/Platform.h"
#include "scheme/hiMainForm_1FEA490.h"

// The "/ih" answer: one box with no owner window, an OK button and no icon.
void showInformationBox(platform::Platform& platform);

// The normal run: builds the scheme with the program's tooltip manager,
// starts the main window (the start-up notice first), runs the message loop
// until the window closes and frees the scheme, elements in reverse creation
// order.
void runScheme(platform::Platform& platform, platform::Internet& internet, TSchemeObserver* observer = nullptr);
