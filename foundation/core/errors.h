#pragma once

#include <exception>
#include <string>

#include <QString>

// An error that carries its message to the place that shows it.
class AppError : public std::exception
{
public:
    explicit AppError(const QString &message) : m_message(message), m_utf8(message.toStdString()) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// A password envelope failed its check.
class InvalidDataError : public AppError
{
public:
    InvalidDataError() : AppError(QStringLiteral("Invalid data")) {}
};

// The database driver or the server refused something; the message is theirs.
class DbError : public AppError
{
public:
    using AppError::AppError;
};
