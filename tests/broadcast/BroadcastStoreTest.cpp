// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/AudioEngine.h"
#include "broadcast/Broadcast.h"
#include "broadcast/BroadcastSetting.h"
#include "broadcast/BroadcastStore.h"
#include "common/QStringPrinter.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kAddress = QStringLiteral("icecast://source:hunter2@127.0.0.1:1/radio.mp3");

mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// The password is kept readable by its owner alone, whatever the file was
// before and whatever the umask lets new files be.
TEST(BroadcastStore, KeepsTheAddressInAFileOnlyItsOwnerReads)
{
    struct Case {
        const char* what;
        bool fileBefore;
        mode_t modeBefore;
    };
    const Case cases[] = {{"no file yet", false, 0},
                          {"a file others could read", true, 0644},
                          {"a file others could write", true, 0666}};
    const mode_t umaskBefore = ::umask(0);
    for (const Case& c : cases) {
        testing_support::SettingsSandbox sandbox;
        BroadcastStore store;
        EXPECT_TRUE(store.path().startsWith(sandbox.path())) << store.path().toStdString();
        if (c.fileBefore) {
            QDir().mkpath(QFileInfo(store.path()).absolutePath());
            QFile file(store.path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
            ::chmod(QFile::encodeName(store.path()).constData(), c.modeBefore);
        }
        EXPECT_EQ(store.setAddress(kAddress), std::nullopt) << c.what;
        EXPECT_EQ(modeOf(store.path()), mode_t{0600}) << c.what;
        EXPECT_EQ(BroadcastStore().address(), kAddress) << c.what;
        // The program's own settings file is not the one that holds it.
        EXPECT_NE(store.path(), sandbox.settingsFile());
        EXPECT_FALSE(QFileInfo::exists(sandbox.settingsFile()));

        EXPECT_EQ(store.setAddress(QString()), std::nullopt) << c.what;
        EXPECT_EQ(BroadcastStore().address(), QString()) << c.what;
        EXPECT_EQ(modeOf(store.path()), mode_t{0600}) << c.what;
    }
    ::umask(umaskBefore);
}

TEST(BroadcastStore, LeavesALinkOrFifoAlone)
{
    testing_support::SettingsSandbox sandbox;
    BroadcastStore store;
    QDir().mkpath(QFileInfo(store.path()).absolutePath());
    const QString elsewhere = sandbox.path() + QStringLiteral("/elsewhere.conf");
    QFile(elsewhere).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(elsewhere, store.path()));
    EXPECT_NE(store.setAddress(kAddress), std::nullopt);
    EXPECT_EQ(QFileInfo(elsewhere).size(), 0);
    QFile::remove(store.path());
    ASSERT_EQ(::mkfifo(QFile::encodeName(store.path()).constData(), 0600), 0);
    EXPECT_NE(store.setAddress(kAddress), std::nullopt);
    EXPECT_EQ(store.address(), QString());
}

// What Save does with the box's text: refuses a bad address before keeping
// anything, keeps a good one and sends to it, stops for an empty one.
TEST(BroadcastSetting, RefusesKeepsOrForgets)
{
    testing_support::SettingsSandbox sandbox;
    AudioEngine engine(AudioEngine::Options{.output = AudioEngine::Output::Unpaced});
    Broadcast broadcast(engine, QStringLiteral("Station"));
    BroadcastStore store;
    BroadcastSetting setting(store, broadcast);
    struct Step {
        const char* text;
        bool refused;
        const char* kept;
        bool started;
    };
    const Step steps[] = {
        {"http://host/radio.mp3", true, "", false},
        {"icecast://source:hunter2@127.0.0.1:1/radio.mp3", false,
         "icecast://source:hunter2@127.0.0.1:1/radio.mp3", true},
        {"icecast://source:pw@host/radio.flac", true,
         "icecast://source:hunter2@127.0.0.1:1/radio.mp3", true},
        {"  ", false, "", false},
    };
    for (const Step& step : steps) {
        const std::optional<QString> why = setting.apply(QString::fromUtf8(step.text));
        EXPECT_EQ(why.has_value(), step.refused) << step.text;
        EXPECT_EQ(setting.address(), QString::fromUtf8(step.kept)) << step.text;
        EXPECT_EQ(broadcast.started(), step.started) << step.text;
    }
    store.setAddress(QStringLiteral("icecast://nonsense"));
    EXPECT_TRUE(setting.startKept().has_value());
    EXPECT_FALSE(broadcast.started());
}
}  // namespace
