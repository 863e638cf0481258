#pragma once
// Where the record upload goes and which installation it names. An administrator
// provides both: in the file "recordservice.ini" in the program's folder,
//
//     [recordservice]
//     endpoint=https://records.example.org/
//     productid=...
//
// or through the environment variables VOXMIRA_RECORD_ENDPOINT and
// VOXMIRA_RECORD_PRODUCTID, which take precedence. The upload goes to the path
// "nimbrelsaveailog.ashx" below the endpoint. The identifier is a secret: it is sent
// to the service and nowhere else (never logged or shown).

#include <QString>
#include <QUrl>

namespace vx {

struct RecordServiceSettings
{
    QUrl endpoint;     // the service's base address; empty when none is configured
    QString productId; // the installation identifier sent as "productid"

    static RecordServiceSettings load(const QString& programFolder);

    // The address of the upload: "nimbrelsaveailog.ashx" below the endpoint.
    // Empty when the endpoint is missing or would carry the identifier in the clear
    // (safeRecordAddress).
    QUrl uploadAddress() const;
};

// True for an address the record may go to: HTTPS, or plain HTTP to this machine
// itself. The endpoint and every address a service redirects the upload to meet it.
bool safeRecordAddress(const QUrl& address);

} // namespace vx
