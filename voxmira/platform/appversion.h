#pragma once
// The program's version block. The four-part file version is set once in the
// build (project VERSION) and compiled in, so every program carries one.

#include <QString>

class TApplicationVer
{
public:
    TApplicationVer();

    const QString& FileVersion() const { return fileVersion_; }
    const QString& ProductVersion() const { return productVersion_; }
    const QString& ProductName() const { return productName_; }
    const QString& FileDescription() const { return fileDescription_; }
    const QString& InternalName() const { return internalName_; }
    const QString& OriginalFilename() const { return originalFilename_; }
    const QString& CompanyName() const { return companyName_; }
    const QString& LegalCopyright() const { return legalCopyright_; }
    bool FIsVerInfo() const { return isVerInfo_; }

private:
    QString fileVersion_, productVersion_, productName_, fileDescription_;
    QString internalName_, originalFilename_, companyName_, legalCopyright_;
    bool isVerInfo_ = false;
};
