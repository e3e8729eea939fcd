#pragma once
// A temporary folder that takes everything in it along when it goes, names in Windows-1251
// included: QTemporaryDir removes by decoded names and leaves such files behind.
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

namespace testsupport {

class TempFolder : public QTemporaryDir {
public:
    using QTemporaryDir::QTemporaryDir;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        if (isValid() && autoRemove()) {
            std::error_code ignored;
            std::filesystem::remove_all(QFile::encodeName(path()).toStdString(), ignored);
        }
    }
};

}  // namespace testsupport
