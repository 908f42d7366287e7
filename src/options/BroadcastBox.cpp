// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/BroadcastBox.h"

#include <algorithm>

const QString BroadcastBox::kCaption = QStringLiteral("Broadcast to:");
const QString BroadcastBox::kRefusedTitle = QStringLiteral("Not Saved");

QString BroadcastBox::refusedText(const QString& why)
{
    return QStringLiteral("Broadcast to: %1. Nothing was saved.").arg(why);
}

BroadcastBox::BroadcastBox(const QWidget& caption, const QRect& place, QWidget* window)
    : QLineEdit(window)
{
    constexpr int kGap = 6;
    setObjectName(QStringLiteral("TxtBroadcast"));
    QRect box = place;
    box.setLeft(std::max(place.left(), caption.geometry().right() + kGap));
    setGeometry(box);
    setPlaceholderText(QStringLiteral("not broadcast"));
    setToolTip(QStringLiteral(
        "Sends the station to an Icecast server as well: "
        "icecast://source:PASSWORD@host:8000/radio.mp3 (or .opus). Empty: not broadcast. "
        "Kept in a settings file only you can read."));
}
