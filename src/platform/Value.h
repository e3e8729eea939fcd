#pragma once
// A cell's value as the spreadsheet application hands it over: empty, text, number, date,
// boolean or error. Dates are automation dates: days since 30.12.1899, the fraction is the
// time of day; a date whose whole part is 0 is a time alone.
#include <QString>

#include <cstdint>
#include <variant>

namespace platform {

// The spreadsheet's error codes, as stored in a workbook.
enum class CellError : std::uint8_t {
    Null = 0x00,
    Div0 = 0x07,
    Value = 0x0F,
    Ref = 0x17,
    Name = 0x1D,
    Num = 0x24,
    NA = 0x2A,
    GettingData = 0x2B,
};

// The text the spreadsheet shows for an error ("#DIV/0!"); unknown codes show as "#N/A".
QString errorText(CellError error);

class Value {
public:
    enum class Kind { Empty, Text, Number, Date, Boolean, Error };

    Value() = default;
    static Value text(QString text) { return Value(Kind::Text, std::move(text)); }
    static Value number(double n) { return Value(Kind::Number, n); }
    static Value date(double automationDate) { return Value(Kind::Date, automationDate); }
    static Value boolean(bool b) { return Value(Kind::Boolean, b); }
    static Value error(CellError e) { return Value(Kind::Error, e); }

    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == Kind::Empty; }
    const QString& asText() const { return std::get<QString>(data_); }
    double asNumber() const { return std::get<double>(data_); }  // Number and Date
    bool asBoolean() const { return std::get<bool>(data_); }
    CellError asError() const { return std::get<CellError>(data_); }

    friend bool operator==(const Value&, const Value&) = default;

private:
    using Data = std::variant<std::monostate, QString, double, bool, CellError>;
    Value(Kind kind, Data data) : kind_(kind), data_(std::move(data)) {}

    Kind kind_ = Kind::Empty;
    Data data_;
};

}  // namespace platform
