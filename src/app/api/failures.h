#pragma once

#include <QString>

#include <exception>
#include <string>

// Every failure of a server call or file operation is one of these types. They travel inside a
// Result as an exception_ptr and are rethrown where the receiver reads the value, so screens
// tell them apart with catch clauses.
class Failure : public std::exception
{
public:
    explicit Failure(QString text) : m_text(std::move(text)), m_what(m_text.toStdString()) {}
    // The words a screen shows for this failure.
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_text;
    std::string m_what;
};

// The server answered outside 2xx with an empty or JSON body.
class ApiException : public Failure
{
public:
    ApiException(int statusCode, QString detail)
        : Failure(detail), statusCode(statusCode), detail(std::move(detail))
    {
    }
    int statusCode;
    QString detail;
};

// The reply's bytes are not valid in its charset, or its text is not JSON.
class FormatError : public Failure
{
    using Failure::Failure;
};

// The JSON has the wrong shape for the operation, or a record member has the wrong type.
class TypeError : public Failure
{
    using Failure::Failure;
};

// No complete reply within the deadline.
class TimeoutError : public Failure
{
    using Failure::Failure;
};

// The server could not be reached, or the connection broke.
class ConnectionError : public Failure
{
    using Failure::Failure;
};

// The server address is not a valid http or https URL with a host.
class AddressError : public Failure
{
    using Failure::Failure;
};

// A local file is missing, cannot be read or cannot be written.
class FileError : public Failure
{
    using Failure::Failure;
};

// The text of any stored failure: a Failure's own text, else what() of a std::exception.
QString failureText(const std::exception_ptr &error);
