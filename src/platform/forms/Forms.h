#pragma once
// The forms layer: the desktop user interface that the windows are written for, over Qt Widgets.
// A Runtime stands for one run of the program (the error message, the end, every handler run
// through dispatch); each window is a Form whose build() places its controls on a Window by
// twips; the controls are Qt widgets with the desktop's rules for Click, fonts and sizes. A
// banner is a window built from a table.
#include "platform/forms/Banner.h"
#include "platform/forms/Control.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Font.h"
#include "platform/forms/Form.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Twips.h"
