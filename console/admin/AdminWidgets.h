#pragma once

#include <QString>

#include <string>

class QGridLayout;
class QLineEdit;
class QTreeWidget;
class QWidget;

namespace drovetta::admin {

// std::string (UTF-8) to and from the widgets' text.
inline QString ToQ(const std::string& text)
{
    return QString::fromStdString(text);
}
inline std::string FromQ(const QString& text)
{
    return text.toStdString();
}

// A line edit named `name` with its caption label in column 0 of `row`.
QLineEdit* AddLabelledEdit(QGridLayout* grid, int row, const QString& caption, const char* name, QWidget* parent);

// Every column of a list as wide as its widest text (13-digit device IDs are not cut); the
// last one takes the room that is left.
void FitColumnsToContents(QTreeWidget* list);

// Lays a refilled list out at once, which repaints all of it. Left to the view's own delayed
// layout, the layout can run inside the header's paint (sizing the columns to the new
// contents), and the repaint it asks for there is lost: the old rows stay on screen.
void ShowRefilledRows(QTreeWidget* list);

} // namespace drovetta::admin
