// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

// A real icecast2 on 127.0.0.1 at a free port, with a configuration written
// for it in a temporary folder (run as root, it hands itself to nobody, as
// Icecast insists). Always stopped when it goes, whatever the test did.
class IcecastServer {
public:
    static constexpr const char* kSourcePassword = "tolvar-test-source";

    IcecastServer();
    ~IcecastServer();
    IcecastServer(const IcecastServer&) = delete;
    IcecastServer& operator=(const IcecastServer&) = delete;

    // Where icecast2 is; empty when it is not installed.
    static QString program();
    // Starts it and waits until it answers HTTP; false (and stopped) when it
    // does not within `timeout`. Again after stop(), on the same port.
    bool start(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void stop();
    bool running() const;

    quint16 port() const { return port_; }
    // icecast://source:PASSWORD@127.0.0.1:PORT/MOUNT (mount with its '/').
    QString sourceAddress(const QString& mount,
                          const QString& password = QString::fromLatin1(kSourcePassword)) const;
    // The body of an HTTP GET of `path`; empty on failure or timeout.
    QByteArray get(const QString& path,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    // The title Icecast shows for `mount` in status-json.xsl, empty when none.
    QString titleOf(const QString& mount) const;
    // Listeners Icecast counts on `mount`; -1 when it has no such source.
    int listenersOf(const QString& mount) const;
    // The server's error log, for a failing test's message.
    QString errorLog() const;

private:
    bool writeConfiguration();

    QTemporaryDir dir_;
    quint16 port_ = 0;
    std::unique_ptr<QProcess> process_;
};
