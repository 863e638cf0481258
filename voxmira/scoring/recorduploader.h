#pragma once
// The record upload (`saveailog`): one form POST per scored run to the record service,
// with the fields "productid", "version", "title" and "note" in this order and no
// others. Title and note are percent-encoded (percentencoding.h) before the usual form
// encoding. TLS certificates are verified.
//
// Time-outs: 6000 ms to get the request onto the wire (connection, TLS), then 6000 ms
// of silence at most while the answer comes in, and 18000 ms for the whole upload, so a
// service that answers a byte at a time cannot hold the window. The answer is read up to
// 64 KiB (what a record service has to say is short); a longer one fails the upload.
// A redirect is followed only to an address the endpoint itself could have
// (safeRecordAddress): never the record in the clear to another machine.
//
// Threads: the user-interface thread. saveailog() waits for the answer in a nested
// event loop that excludes user input: the windows keep painting and the timers, the
// player's tick and the UDP channel keep running, but no click or key can start a
// second run or re-enter the upload while it waits.

#include "recordservicesettings.h"

#include <QObject>
#include <QString>

class QNetworkAccessManager;

namespace vx {

class RecordUploader : public QObject
{
    Q_OBJECT

public:
    static constexpr int connectTimeoutMs = 6000;
    static constexpr int readTimeoutMs = 6000;
    static constexpr int totalTimeoutMs = 3 * readTimeoutMs;
    static constexpr qint64 maxResponseBytes = 64 * 1024;

    // `versionText` is sent as "version", e.g. "Ver:1.0.18.22".
    RecordUploader(RecordServiceSettings settings, QString versionText, QObject* parent = nullptr);

    // What became of one upload.
    struct Outcome
    {
        enum class Status
        {
            NotConfigured, // no endpoint set: nothing was sent
            Accepted,      // the service answered without an error
            Failed         // refused (an HTTP error), not reached, or an unusable endpoint
        };
        Status status = Status::NotConfigured;
        QString response; // the response body, or failurePrefix() followed by `problem`
        QString problem;  // what went wrong, when not accepted
    };

    Outcome upload(const QString& title, const QString& note);

    // upload()'s response: the body, or failurePrefix() followed by what went wrong.
    // Without a usable endpoint it returns the failure at once.
    QString saveailog(const QString& title, const QString& note) { return upload(title, note).response; }

    static QString failurePrefix();

    const RecordServiceSettings& settings() const { return settings_; }
    void setSettings(RecordServiceSettings settings) { settings_ = std::move(settings); }

private:
    QByteArray formBody(const QString& title, const QString& note) const;

    RecordServiceSettings settings_;
    QString versionText_;
    QNetworkAccessManager* http_;
};

} // namespace vx
