#pragma once
// Failures the program does not trap. The forms layer catches them at the outermost event
// handler, shows the standard error message and then, for a failure from outside the data,
// ends the program; a failure brought about by the data only stops the handler.
#include <QString>

#include <exception>
#include <string>

namespace platform {

class Failure : public std::exception {
public:
    explicit Failure(QString message)
        : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// A missing or unreadable file or folder, a file that is not a workbook, a missing sheet or
// spreadsheet program, refused access: the message names what failed, then the program ends.
class ExternalFailure : public Failure {
public:
    using Failure::Failure;
};

// Something the data brought about (an index beyond a table, a name that cannot be a file
// name): the message is shown and the handler stops; the program goes on.
class DataFailure : public Failure {
public:
    using Failure::Failure;
};

// A data name (group, student or report name) that cannot be a single path component.
class NameRefused : public DataFailure {
public:
    using DataFailure::DataFailure;
};

}  // namespace platform
