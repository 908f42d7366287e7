// SPDX-License-Identifier: GPL-3.0-or-later
#include "broadcast/BroadcastAddress.h"
#include "common/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {
struct Taken {
    const char* text;
    const char* host;
    int port;
    const char* user;
    const char* password;
    const char* mount;
    StreamFormat format;
    int kbps;
};

class AddressTaken : public testing::TestWithParam<Taken> {};

TEST_P(AddressTaken, GivesEveryPart)
{
    const Taken& expected = GetParam();
    const auto parsed = BroadcastAddress::parse(QString::fromUtf8(expected.text));
    ASSERT_TRUE(std::holds_alternative<BroadcastAddress>(parsed))
        << std::get<QString>(parsed).toStdString();
    const auto& address = std::get<BroadcastAddress>(parsed);
    EXPECT_EQ(address.host, QString::fromUtf8(expected.host));
    EXPECT_EQ(address.port, expected.port);
    EXPECT_EQ(address.user, QString::fromUtf8(expected.user));
    EXPECT_EQ(address.password, QString::fromUtf8(expected.password));
    EXPECT_EQ(address.mount, QString::fromUtf8(expected.mount));
    EXPECT_EQ(address.format, expected.format);
    EXPECT_EQ(address.kbps, expected.kbps);
    EXPECT_FALSE(address.shown().contains(address.password));
}

INSTANTIATE_TEST_SUITE_P(
    BroadcastAddress, AddressTaken,
    testing::Values(Taken{"icecast://source:PW@host:8000/radio.mp3?bitrate=128", "host", 8000,
                          "source", "PW", "/radio.mp3", StreamFormat::Mp3, 128},
                    // Defaults: port 8000, the format's usual bitrate.
                    Taken{"icecast://source:secret@example.org/live.mp3", "example.org", 8000,
                          "source", "secret", "/live.mp3", StreamFormat::Mp3, 128},
                    Taken{"icecast://:pw@127.0.0.1:9000/a/b.opus", "127.0.0.1", 9000, "source",
                          "pw", "/a/b.opus", StreamFormat::Opus, 96},
                    Taken{"  ICECAST://dj:p%40ss%3Aword@host:8001/Radio.OGG?bitrate=64 ", "host",
                          8001, "dj", "p@ss:word", "/Radio.OGG", StreamFormat::Opus, 64},
                    Taken{"icecast://source:pw@[::1]:8000/radio.mp3?bitrate=320", "::1", 8000,
                          "source", "pw", "/radio.mp3", StreamFormat::Mp3, 320},
                    Taken{"icecast://source:pw@h/radio.opus?bitrate=510", "h", 8000, "source", "pw",
                          "/radio.opus", StreamFormat::Opus, 510}));

struct Refused {
    const char* text;
    // A word the refusal must hold.
    const char* says;
};

class AddressRefused : public testing::TestWithParam<Refused> {};

TEST_P(AddressRefused, SaysWhyWithoutThePassword)
{
    const auto parsed = BroadcastAddress::parse(QString::fromUtf8(GetParam().text));
    ASSERT_TRUE(std::holds_alternative<QString>(parsed));
    const QString& why = std::get<QString>(parsed);
    EXPECT_TRUE(why.contains(QString::fromUtf8(GetParam().says))) << why.toStdString();
    EXPECT_FALSE(why.contains(QStringLiteral("hunter2"))) << why.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    BroadcastAddress, AddressRefused,
    testing::Values(Refused{"http://source:hunter2@host:8000/radio.mp3", "icecast://"},
                    Refused{"radio.mp3", "icecast://"}, Refused{"", "icecast://"},
                    Refused{"icecast://source:hunter2@:8000/radio.mp3", "host"},
                    Refused{"icecast://source@host:8000/radio.mp3", "password"},
                    Refused{"icecast://source:hunter2@host:8000/radio.aac", ".mp3"},
                    Refused{"icecast://source:hunter2@host:8000/", ".mp3"},
                    Refused{"icecast://source:hunter2@host:8000/.mp3", ".mp3"},
                    Refused{"icecast://source:hunter2@host:8000/radio.mp3?bitrate=129", "129"},
                    Refused{"icecast://source:hunter2@host:8000/radio.mp3?bitrate=16", "16"},
                    Refused{"icecast://source:hunter2@host:8000/radio.mp3?bitrate=fast", "fast"},
                    Refused{"icecast://source:hunter2@host:8000/radio.opus?bitrate=5", "Opus"},
                    Refused{"icecast://source:hunter2@host:8000/radio.opus?bitrate=511", "511"},
                    Refused{"icecast://source:hunter2@host:8000/radio.mp3?rate=1", "'rate'"},
                    Refused{"icecast://source:hunter2@host:99999/radio.mp3", "icecast://"}));

TEST(BroadcastAddress, ShownForMessagesAndListeners)
{
    const auto parsed =
        BroadcastAddress::parse(QStringLiteral("icecast://source:hunter2@host:8123/radio.mp3"));
    ASSERT_TRUE(std::holds_alternative<BroadcastAddress>(parsed));
    const auto& address = std::get<BroadcastAddress>(parsed);
    EXPECT_EQ(address.shown(), QStringLiteral("icecast://source@host:8123/radio.mp3"));
    EXPECT_EQ(address.listenerUrl(), QStringLiteral("http://host:8123/radio.mp3"));
}
}  // namespace
