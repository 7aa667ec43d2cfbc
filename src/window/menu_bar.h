// The keyboard's way to the menu bar's commands: the platform's usual keys,
// a mnemonic (Alt and a letter) for each command, and F10 for the bar itself.
//
// Decisions:
//  - Open Ctrl+O, Save Ctrl+S and Exit Ctrl+Q, as in most desktop programs;
//    Connect Ctrl+K and Offline Ctrl+Shift+K, a pair on one key (only one of
//    the two is enabled at a time). Reset and CN/EN have no key of their own:
//    a reset restarts the unit, which no stray key should do.
//  - The mnemonic of a command is a letter of its English caption, underlined
//    where the caption is drawn as Qt on this desktop draws mnemonics. The
//    caption's text and place stay what the model says. A Chinese caption
//    holds no such letter, and the platform's way of adding one ("打开文件(&O)")
//    would change the caption, so in Chinese the same Alt+letter works
//    without being drawn.
//  - The bar is as high as the taller language needs, in both: the window
//    keeps its size and every control its place when the language switches.
//  - F10 enters the menu bar as Alt does, as in Qt's other desktop programs:
//    the first command is marked, the arrow keys move, Return runs one,
//    Escape or F10 again gives the keyboard back to the control that had it.
#pragma once

#include <QKeySequence>
#include <QString>
#include <string>

class QMenuBar;

namespace orvane {

// The key of the menu command named `itemName` ("MenuOpenFile"); empty for a
// command without one.
QKeySequence MenuShortcut(const std::string& itemName);
// The letter of the command's mnemonic, upper case; 0 for none.
char MenuMnemonic(const std::string& itemName);
// The text of the command's action for `caption`: the caption as it is (an
// ampersand in it shown as one) with the mnemonic marked on the first
// occurrence of its letter, where the caption holds it.
QString MenuActionText(const std::string& caption, char mnemonic);
// The caption an action's text shows: the text without its mnemonic mark, "&&" as "&".
QString ShownMenuText(const QString& actionText);
// Whether `caption` holds the mnemonic's letter, so that its action shows it.
bool ShowsMnemonic(const std::string& caption, char mnemonic);

// The height `bar` (in its font, with no action yet) needs, `width` wide, to hold the menu's
// captions of either language: the Chinese ones stand taller, and the bar keeps one height across
// the switch, so that nothing below it moves. The bar is measured as it is and left without
// actions.
int MenuBarHeight(QMenuBar& bar, int width);

// Makes F10 enter `bar` as Alt does.
void EnterMenuBarOnF10(QMenuBar* bar);

}  // namespace orvane
