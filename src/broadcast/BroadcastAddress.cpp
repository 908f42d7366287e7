// SPDX-License-Identifier: GPL-3.0-or-later
#include "broadcast/BroadcastAddress.h"

#include <QUrl>
#include <QUrlQuery>
#include <array>
#include <optional>

namespace {
struct FormatOfMount {
    const char* extension;
    StreamFormat format;
};
constexpr std::array kFormats{FormatOfMount{".mp3", StreamFormat::Mp3},
                              FormatOfMount{".opus", StreamFormat::Opus},
                              FormatOfMount{".ogg", StreamFormat::Opus}};

std::optional<StreamFormat> formatOf(const QString& mount)
{
    for (const FormatOfMount& known : kFormats) {
        if (mount.endsWith(QLatin1String(known.extension), Qt::CaseInsensitive) &&
            mount.size() > static_cast<qsizetype>(qstrlen(known.extension)) + 1) {
            return known.format;
        }
    }
    return std::nullopt;
}

// MPEG-1 Layer III at 44.1 kHz knows these rates alone; LAME would quietly
// take the nearest, and the listener would get another rate than asked.
constexpr std::array kMp3Kbps{32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
// What the Opus encoder accepts for a stereo stream.
constexpr int kOpusMinKbps = 6;
constexpr int kOpusMaxKbps = 510;

std::optional<QString> bitrateProblem(StreamFormat format, int kbps)
{
    if (format == StreamFormat::Mp3) {
        for (const int known : kMp3Kbps) {
            if (known == kbps) {
                return std::nullopt;
            }
        }
        return QStringLiteral(
                   "bitrate %1 is not one MP3 knows (32, 40, 48, 56, 64, 80, 96, 112, 128, "
                   "160, 192, 224, 256 or 320 kbps)")
            .arg(kbps);
    }
    if (kbps < kOpusMinKbps || kbps > kOpusMaxKbps) {
        return QStringLiteral("bitrate %1 is outside what Opus makes (%2 to %3 kbps)")
            .arg(kbps)
            .arg(kOpusMinKbps)
            .arg(kOpusMaxKbps);
    }
    return std::nullopt;
}
}  // namespace

std::variant<BroadcastAddress, QString> BroadcastAddress::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!trimmed.startsWith(QLatin1String("icecast://"), Qt::CaseInsensitive) || !url.isValid()) {
        return QStringLiteral(
            "not an icecast:// address (icecast://source:PASSWORD@host:8000/"
            "radio.mp3)");
    }
    BroadcastAddress address;
    address.host = url.host(QUrl::FullyDecoded);
    if (address.host.isEmpty()) {
        return QStringLiteral("the broadcast address names no host");
    }
    address.port = url.port(kDefaultPort);
    if (address.port <= 0) {
        return QStringLiteral("the broadcast address has no usable port");
    }
    if (!url.userName().isEmpty()) {
        address.user = url.userName(QUrl::FullyDecoded);
    }
    address.password = url.password(QUrl::FullyDecoded);
    if (address.password.isEmpty()) {
        return QStringLiteral(
                   "the broadcast address has no password (icecast://source:PASSWORD@"
                   "%1/...)")
            .arg(address.host);
    }
    address.mount = url.path(QUrl::FullyDecoded);
    const std::optional<StreamFormat> format = formatOf(address.mount);
    if (!format) {
        return QStringLiteral("the mount '%1' ends in neither .mp3, .opus nor .ogg")
            .arg(address.mount.isEmpty() ? QStringLiteral("/") : address.mount);
    }
    address.format = *format;
    address.kbps = address.format == StreamFormat::Mp3 ? kDefaultMp3Kbps : kDefaultOpusKbps;
    if (!url.fragment().isEmpty()) {
        return QStringLiteral("the broadcast address has a '#' part it cannot use");
    }
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key != QLatin1String("bitrate")) {
            return QStringLiteral(
                       "the broadcast address has an unknown setting '%1' (only "
                       "bitrate is known)")
                .arg(key);
        }
        bool number = false;
        address.kbps = value.toInt(&number);
        if (!number) {
            return QStringLiteral("bitrate '%1' is no number of kbps").arg(value);
        }
    }
    if (const std::optional<QString> problem = bitrateProblem(address.format, address.kbps)) {
        return *problem;
    }
    return address;
}

QString BroadcastAddress::shown() const
{
    QUrl url;
    url.setScheme(QStringLiteral("icecast"));
    url.setUserName(user);
    url.setHost(host);
    url.setPort(port);
    url.setPath(mount);
    return url.toString();
}

QString BroadcastAddress::listenerUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(mount);
    return url.toString();
}
