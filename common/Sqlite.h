// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace HarunamiCommon {

// A failed SQLite call; what() holds SQLite's message.
class SqliteError : public std::runtime_error
{
public:
    SqliteError(const std::string& message, int code) : std::runtime_error(message), m_code(code) {}
    int Code() const { return m_code; }

private:
    int m_code;
};

// SQL text that is fixed when the program is compiled: values always go in as bound parameters, so no
// text from a file or a learner ever becomes SQL.
class Sql
{
public:
    template <std::size_t N> consteval Sql(const char (&text)[N]) : m_text(text) {}
    const char* Text() const { return m_text; }

private:
    const char* m_text;
};

// One prepared statement; parameters are numbered from 1, columns from 0.
class SqliteStatement
{
public:
    SqliteStatement(sqlite3* connection, Sql sql);

    void Bind(int parameter, std::int64_t value);
    void Bind(int parameter, std::string_view text);
    void BindNull(int parameter);
    // Runs to the next row: true when there is one, false when done. Throws SqliteError.
    bool Step();
    // Ready to run again; the bindings are kept until bound anew.
    void Reset();

    // None for a null or non-integer value.
    std::optional<std::int64_t> OptionalInteger(int column) const;
    // The text of a column; empty for null.
    std::string Text(int column) const;

private:
    struct Finalizer
    {
        void operator()(sqlite3_stmt* statement) const;
    };

    sqlite3* m_connection;
    std::unique_ptr<sqlite3_stmt, Finalizer> m_statement;
};

// An SQLite connection.
class SqliteConnection
{
public:
    // Opens an existing file for reading only, refusing what an untrusted file could ask of the
    // connection. Throws SqliteError.
    static SqliteConnection OpenReadOnly(const std::string& fileName);
    // A new empty database in memory.
    static SqliteConnection OpenInMemory();

    void Execute(Sql sql);
    SqliteStatement Prepare(Sql sql);
    // The database's file image, as it would be written to disk.
    std::vector<std::uint8_t> Serialize();

private:
    struct Closer
    {
        void operator()(sqlite3* connection) const;
    };

    explicit SqliteConnection(sqlite3* connection);

    std::unique_ptr<sqlite3, Closer> m_connection;
};

} // namespace HarunamiCommon
