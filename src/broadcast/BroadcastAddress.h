// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "broadcast/StreamFormat.h"

#include <QString>
#include <variant>

// Where the station is sent, from one address:
//
//   icecast://source:PASSWORD@host:8000/radio.mp3?bitrate=128
//
// The user defaults to "source", the port to 8000, the bitrate to the
// format's usual one; the mount's extension picks the format. Anything the
// address does not make plain (another scheme, no host, no password, an
// unknown format or parameter, a bitrate the encoder cannot make) is refused
// with a sentence that says why and never shows the password.
struct BroadcastAddress {
    static constexpr int kDefaultPort = 8000;
    static constexpr int kDefaultMp3Kbps = 128;
    static constexpr int kDefaultOpusKbps = 96;

    QString host;
    int port = kDefaultPort;
    QString user = QStringLiteral("source");
    QString password;
    // Begins with '/'.
    QString mount;
    StreamFormat format = StreamFormat::Mp3;
    int kbps = kDefaultMp3Kbps;

    // The address, or why it is refused.
    static std::variant<BroadcastAddress, QString> parse(const QString& text);
    // The address without its password, for messages and the status.
    QString shown() const;
    // Where a listener tunes in.
    QString listenerUrl() const;

    bool operator==(const BroadcastAddress&) const = default;
};
