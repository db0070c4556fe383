// SPDX-License-Identifier: MIT
#include "common/Sqlite.h"

#include <sqlite3.h>

namespace HarunamiCommon {

namespace {
[[noreturn]] void Fail(sqlite3* connection, int code)
{
    // The connection keeps the message of its latest call only, so this must run before anything
    // else uses the connection. Without a connection, only the general text for the code can be
    // had.
    const char* message = connection != nullptr ? sqlite3_errmsg(connection) : sqlite3_errstr(code);
    throw SqliteError(message != nullptr ? message : "unknown SQLite error", code);
}

void Check(sqlite3* connection, int code)
{
    if (code != SQLITE_OK) {
        Fail(connection, code);
    }
}
} // namespace

void SqliteStatement::Finalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

SqliteStatement::SqliteStatement(sqlite3* connection, Sql sql) : m_connection(connection)
{
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v2(connection, sql.Text(), -1, &statement, nullptr);
    // Owned before the check, although a failed prepare leaves null here, which the unique_ptr
    // never passes to Finalizer.
    m_statement.reset(statement);
    Check(connection, code);
}

void SqliteStatement::Bind(int parameter, std::int64_t value)
{
    Check(m_connection, sqlite3_bind_int64(m_statement.get(), parameter, value));
}

void SqliteStatement::Bind(int parameter, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the view may end before Step
    // runs. The size is passed because a view need not be zero-terminated.
    Check(m_connection, sqlite3_bind_text64(m_statement.get(), parameter, text.data(), text.size(),
                                            SQLITE_TRANSIENT, SQLITE_UTF8));
}

void SqliteStatement::BindNull(int parameter)
{
    Check(m_connection, sqlite3_bind_null(m_statement.get(), parameter));
}

bool SqliteStatement::Step()
{
    const int code = sqlite3_step(m_statement.get());
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code == SQLITE_DONE) {
        return false;
    }
    Fail(m_connection, code);
}

// Needed before binding again once Step has run: SQLite refuses new bindings on a statement that
// is still under way.
void SqliteStatement::Reset()
{
    // The error of a failed step is reported by Step already.
    sqlite3_reset(m_statement.get());
}

std::optional<std::int64_t> SqliteStatement::OptionalInteger(int column) const
{
    // The type is asked first because sqlite3_column_int64 converts: it would give 0 for null and
    // 12 for the text "12".
    if (sqlite3_column_type(m_statement.get(), column) != SQLITE_INTEGER) {
        return std::nullopt;
    }
    return sqlite3_column_int64(m_statement.get(), column);
}

std::string SqliteStatement::Text(int column) const
{
    const unsigned char* text = sqlite3_column_text(m_statement.get(), column);
    if (text == nullptr) {
        return {};
    }
    // Asked after sqlite3_column_text, which may convert the value and so change its byte count.
    // Using the count keeps zero bytes inside the text.
    const int size = sqlite3_column_bytes(m_statement.get(), column);
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)};
}

void SqliteConnection::Closer::operator()(sqlite3* connection) const
{
    // Closing waits until the last statement is finalized, so a SqliteStatement may be destroyed
    // after its connection.
    sqlite3_close_v2(connection);
}

SqliteConnection::SqliteConnection(sqlite3* connection) : m_connection(connection) {}

SqliteConnection SqliteConnection::OpenReadOnly(const std::string& fileName)
{
    sqlite3* opened = nullptr;
    const int code = sqlite3_open_v2(fileName.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    // A failed open usually still yields a handle that has to be closed, so it gets its owner
    // before Check can throw.
    SqliteConnection connection(opened);
    Check(opened, code);
    // The file is data, not code: no views or triggers that call functions with side effects, and no
    // writes to the schema whatever the file holds.
    Check(opened, sqlite3_db_config(opened, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr));
    Check(opened, sqlite3_db_config(opened, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr));
    return connection;
}

SqliteConnection SqliteConnection::OpenInMemory()
{
    sqlite3* opened = nullptr;
    const int code =
        sqlite3_open_v2(":memory:", &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteConnection connection(opened);
    Check(opened, code);
    return connection;
}

void SqliteConnection::Execute(Sql sql)
{
    SqliteStatement statement(m_connection.get(), sql);
    // Rows are discarded; stepping on until done lets the statement take full effect.
    while (statement.Step()) {
    }
}

SqliteStatement SqliteConnection::Prepare(Sql sql)
{
    return SqliteStatement(m_connection.get(), sql);
}

std::vector<std::uint8_t> SqliteConnection::Serialize()
{
    sqlite3_int64 size = 0;
    unsigned char* image = sqlite3_serialize(m_connection.get(), "main", &size, 0);
    if (image == nullptr) {
        throw SqliteError("the database cannot be serialized", SQLITE_NOMEM);
    }
    // Without the NOCOPY flag the image is memory the caller must free; the owner does so even if
    // building the vector throws.
    const std::unique_ptr<unsigned char, decltype(&sqlite3_free)> owned(image, &sqlite3_free);
    return {image, image + size};
}

} // namespace HarunamiCommon
