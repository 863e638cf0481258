#include "recordservicesettings.h"

#include "inifile.h"

#include <QHostAddress>

namespace vx {
namespace {

QString setting(const char* variable, const IniFile& file, const QString& key)
{
    // A variable that is set but empty counts as unset, so it cannot blank out a value in the
    // file.
    const QString fromEnvironment = qEnvironmentVariable(variable);
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    return file.readString(QStringLiteral("recordservice"), key, {});
}

bool isThisMachine(const QString& host)
{
    // A host name that is not an IP literal gives a null address, and names are not resolved here.
    const QHostAddress address(host);
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           (!address.isNull() && address.isLoopback());
}

} // namespace

RecordServiceSettings RecordServiceSettings::load(const QString& programFolder)
{
    // The name is joined without a separator, so programFolder must end with one.
    const IniFile file(programFolder + QStringLiteral("recordservice.ini"));
    RecordServiceSettings settings;
    const QString endpoint = setting("VOXMIRA_RECORD_ENDPOINT", file, QStringLiteral("endpoint")).trimmed();
    if (!endpoint.isEmpty()) settings.endpoint = QUrl(endpoint, QUrl::StrictMode);
    settings.productId = setting("VOXMIRA_RECORD_PRODUCTID", file, QStringLiteral("productid"));
    return settings;
}

bool safeRecordAddress(const QUrl& address)
{
    if (!address.isValid() || address.host().isEmpty()) return false;
    const QString scheme = address.scheme().toLower();
    return scheme == QLatin1String("https") ||
           (scheme == QLatin1String("http") && isThisMachine(address.host()));
}

QUrl RecordServiceSettings::uploadAddress() const
{
    if (!safeRecordAddress(endpoint)) return {};
    QUrl address = endpoint;
    QString path = address.path();
    if (!path.endsWith(QChar('/'))) path += QChar('/');
    address.setPath(path + QStringLiteral("nimbrelsaveailog.ashx"));
    address.setQuery(QString());
    address.setFragment(QString());
    return address;
}

} // namespace vx
