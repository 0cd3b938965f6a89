#pragma once
// The toolbar's pictures (imlToolbarIcons), one per key: the style's own pictures where it has one
// that says the same, small drawings of our own for the rest. An unknown key gives a null icon.
#include <QIcon>
#include <QString>

class QStyle;

namespace workbench {

QIcon ToolbarIcon(const QString& key, const QStyle& style);

}  // namespace workbench
