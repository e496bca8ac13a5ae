#pragma once

class QWidget;

namespace quaymark {

// Where keys go in a part of a window. A rule holds for the widgets in `root` now and for those
// added later (a rebuilt row, a new chip), and lasts as long as `root`; windows of their own
// opened from it (menus, dialogs) keep their own ways.

// Only `field` takes the keyboard focus: a click or Tab on any other widget leaves the focus where
// it is, so every key goes on reaching the field.
void keepFocusOn(QWidget* root, QWidget* field);

// A click on a control (a button, a card, a switch) leaves the keyboard focus where it is, so the
// keys go on reaching the list or field that had them, also once the control hides; Tab still
// reaches it. Widgets that take typing or selected text, and those marked with holdsKeys(), still
// take the focus on a click.
void clicksLeaveFocus(QWidget* root);

// Marks a widget that acts on keys of its own (a list) as one a click gives the focus to, under
// clicksLeaveFocus().
void holdsKeys(QWidget* widget);

// The widget of `root` (itself or a shown one inside) that holdsKeys() marked; null without one.
QWidget* keyHolder(QWidget* root);

// Return and Enter never press a focused button other than the default one: they go on to the
// dialog, which runs its default action, or to a window without one, which does nothing. Qt's
// themes for GTK-based desktops (Xfce, GNOME, Cinnamon) make them press the focused button; Space
// still does.
void returnGoesToDefault(QWidget* root);

} // namespace quaymark
