// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch/CommandLine.h"

#include "base/ProgramNames.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace {
// "scheme://..." other than file: the radio plays local files only.
bool isRemoteUrl(const QString& argument)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(argument).hasMatch();
}

// Whole seconds from 0 to 10.
std::optional<std::int16_t> crossfadeSeconds(const QString& text)
{
    bool ok = false;
    const int seconds = text.toInt(&ok);
    if (!ok || seconds < 0 || seconds > 10 || text.trimmed() != text) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(seconds);
}

bool isFileUrl(const QString& argument)
{
    return argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}
}  // namespace

CommandLine CommandLine::parse(const QStringList& arguments, const QString& workingFolder)
{
    CommandLine line;
    const QDir here(workingFolder);
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            if (argument == QLatin1String("--")) {
                optionsEnded = true;
            } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
                line.action_ = Action::Help;
                return line;
            } else if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
                line.action_ = Action::Version;
                return line;
            } else if (argument == QLatin1String("--no-speaker")) {
                line.noSpeaker_ = true;
            } else if (argument == QLatin1String("--broadcast")) {
                if (i + 1 >= arguments.size()) {
                    line.action_ = Action::Refuse;
                    line.error_ = QStringLiteral("--broadcast needs an address");
                    return line;
                }
                if (!line.takeBroadcast(arguments.at(++i))) {
                    return line;
                }
            } else if (argument.startsWith(QLatin1String("--broadcast="))) {
                if (!line.takeBroadcast(argument.mid(qsizetype(sizeof("--broadcast=")) - 1))) {
                    return line;
                }
            } else if (argument == QLatin1String("--crossfade") ||
                       argument.startsWith(QLatin1String("--crossfade="))) {
                const bool joined = argument.contains(QLatin1Char('='));
                const QString value = joined ? argument.section(QLatin1Char('='), 1)
                                      : i + 1 < arguments.size() ? arguments.at(++i)
                                                                 : QString();
                line.crossfade_ = crossfadeSeconds(value);
                if (!line.crossfade_) {
                    line.action_ = Action::Refuse;
                    line.error_ =
                        QStringLiteral("--crossfade wants whole seconds from 0 to 10, not '%1'")
                            .arg(value);
                    return line;
                }
            } else {
                line.action_ = Action::Refuse;
                line.error_ = QStringLiteral("unknown option '%1'").arg(argument);
                return line;
            }
            continue;
        }
        if (argument.isEmpty()) {
            continue;
        }
        if (isFileUrl(argument)) {
            // A file URL that names another host is no local file.
            QUrl url(argument);
            const bool local = url.isLocalFile() &&
                               (url.host().isEmpty() || url.host() == QLatin1String("localhost"));
            url.setHost(QString());
            const QString path = local ? url.toLocalFile() : QString();
            if (path.isEmpty()) {
                line.problems_ << QStringLiteral("Not a local file: %1").arg(argument);
            } else {
                line.paths_ << QDir::cleanPath(path);
            }
        } else if (isRemoteUrl(argument)) {
            line.problems_ << QStringLiteral("Only local files can be played: %1").arg(argument);
        } else {
            line.paths_ << QDir::cleanPath(here.absoluteFilePath(argument));
        }
    }
    return line;
}

bool CommandLine::takeBroadcast(const QString& text)
{
    auto parsed = BroadcastAddress::parse(text);
    if (auto* why = std::get_if<QString>(&parsed)) {
        action_ = Action::Refuse;
        error_ = QStringLiteral("--broadcast: %1").arg(*why);
        return false;
    }
    broadcast_ = std::get<BroadcastAddress>(std::move(parsed));
    return true;
}

QStringList CommandLine::startPaths(const QStringList& defaults) const
{
    return namesAnything() ? paths_ : defaults;
}

QString CommandLine::usage(const QString& program)
{
    return QStringLiteral(
               "Usage: %1 [OPTION ...] [FILE|FOLDER|PLAYLIST ...]\n"
               "%2: a radio that plays your songs and talks between them.\n"
               "\n"
               "Songs (mp3, mp2, wav, mid), folders (their songs, subfolders included,\n"
               "in name order) and playlists (.pyl, .m3u, .m3u8, .pls) named here become\n"
               "the playlist and play at once, after the intro. When the radio already\n"
               "runs, they go to it instead.\n"
               "\n"
               "  --broadcast URL      send the station to an Icecast server as well, for\n"
               "                       listeners anywhere: icecast://source:PASSWORD@host:\n"
               "                       8000/radio.mp3?bitrate=128 (a mount ending in .mp3\n"
               "                       sends MP3, .opus or .ogg Ogg Opus). An address given\n"
               "                       here shows in the process list; one kept in the\n"
               "                       options window's \"Broadcast to:\" is stored in its\n"
               "                       own settings file, readable by you alone.\n"
               "  --no-speaker         play to no sound device, paced by the clock (a\n"
               "                       station that only broadcasts)\n"
               "  --crossfade SECONDS  let each song start SECONDS (0 to 10) under the end\n"
               "                       of the one before when nothing is said between\n"
               "                       them; album tracks in sequence still join exactly\n"
               "  -h, --help           show this help and exit\n"
               "  -v, --version        show the version and exit\n")
        .arg(program, QString(ProgramNames::kProductName));
}

QString CommandLine::versionText(const QString& version)
{
    return QStringLiteral("%1 %2\n").arg(QString(ProgramNames::kProductName), version);
}
