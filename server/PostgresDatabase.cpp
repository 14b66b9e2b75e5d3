// libpq connection and statement wrappers.
#include "server/PostgresDatabase.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace quorvelle::server {
namespace {

// SQLSTATEs after which the whole transaction can simply be run again.
bool IsConflict(const char* state) {
    return state && (std::strcmp(state, "40001") == 0 ||  // serialization_failure
                     std::strcmp(state, "40P01") == 0 ||  // deadlock_detected
                     std::strcmp(state, "23505") == 0);   // unique_violation
}

std::string ConnectionError(PGconn* conn) {
    std::string text = conn ? PQerrorMessage(conn) : "out of memory";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

}  // namespace

void CheckResult(PGresult* result, PGconn* conn, const char* what) {
    const auto status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    std::string message = std::string(what) + ": " +
                          (result ? PQresultErrorMessage(result) : ConnectionError(conn).c_str());
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    const bool retryable = IsConflict(state);
    const int code = state ? static_cast<int>(std::strtol(state, nullptr, 36)) : -1;
    PQclear(result);
    throw DbError(message, code, retryable);
}

class PostgresDatabase::Stmt final : public StatementImpl {
  public:
    Stmt(PostgresDatabase& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
    ~Stmt() override { Clear(); }

    void Reset() override {
        Clear();
        row_ = -1;
    }
    void BindInt(int index, std::int64_t value) override {
        Slot(index) = Value{std::to_string(value), false, false};
    }
    void BindText(int index, std::string_view value) override {
        Slot(index) = Value{std::string(value), false, false};
    }
    void BindBlob(int index, std::string_view value) override {
        Slot(index) = Value{std::string(value), false, true};
    }
    void BindNull(int index) override { Slot(index) = Value{{}, true, false}; }

    bool Step() override {
        if (!result_) Execute();
        ++row_;
        return row_ < PQntuples(result_);
    }
    std::int64_t Int(int column) const override {
        return std::strtoll(PQgetvalue(result_, row_, column), nullptr, 10);
    }
    std::string Text(int column) const override {
        return std::string(PQgetvalue(result_, row_, column),
                           static_cast<std::size_t>(PQgetlength(result_, row_, column)));
    }
    std::string Bytes(int column) const override {
        std::size_t length = 0;
        unsigned char* bytes = PQunescapeBytea(
            reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row_, column)), &length);
        if (!bytes) return {};
        std::string out(reinterpret_cast<const char*>(bytes), length);
        PQfreemem(bytes);
        return out;
    }
    bool IsNull(int column) const override { return PQgetisnull(result_, row_, column) != 0; }
    void Finish() override {
        Clear();
        row_ = -1;
        values_.clear();
    }

  private:
    struct Value {
        std::string text;
        bool null = true;
        bool binary = false;
    };

    Value& Slot(int index) {
        if (result_) Reset();
        if (index < 1 || index > 100) throw DbError("bind: parameter index out of range", -1);
        if (values_.size() < static_cast<std::size_t>(index))
            values_.resize(static_cast<std::size_t>(index));
        return values_[static_cast<std::size_t>(index) - 1];
    }

    void Execute() {
        std::vector<const char*> values(values_.size());
        std::vector<int> lengths(values_.size()), formats(values_.size());
        for (std::size_t i = 0; i < values_.size(); ++i) {
            values[i] = values_[i].null ? nullptr : values_[i].text.c_str();
            lengths[i] = static_cast<int>(values_[i].text.size());
            formats[i] = values_[i].binary ? 1 : 0;
        }
        PGresult* result =
            PQexecPrepared(owner_.conn_, name_.c_str(), static_cast<int>(values_.size()),
                           values.data(), lengths.data(), formats.data(), 0);
        CheckResult(result, owner_.conn_, "query");
        result_ = result;
        owner_.changes_ = std::atoi(PQcmdTuples(result_));
    }

    void Clear() {
        if (result_) PQclear(result_);
        result_ = nullptr;
    }

    PostgresDatabase& owner_;
    std::string name_;
    std::vector<Value> values_;
    PGresult* result_ = nullptr;
    int row_ = -1;
};

PostgresDatabase::PostgresDatabase(const std::string& url) : url_(url) {
    EnsureConnected();
}

PostgresDatabase::~PostgresDatabase() {
    cache_.clear();
    if (conn_) PQfinish(conn_);
}

void PostgresDatabase::EnsureConnected() {
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) return;
    // A new session inside a job would run the job's remaining statements outside its
    // transaction: the job fails instead, and the next one reconnects.
    if (inTransaction_) throw DbError("the connection to PostgreSQL was lost", -1);
    // Prepared statements die with the session.
    cache_.clear();
    if (conn_) {
        PQreset(conn_);
    } else {
        conn_ = PQconnectdb(url_.c_str());
    }
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
        throw DbError("cannot connect to PostgreSQL: " + ConnectionError(conn_), -1);
    // Unix times and plain text throughout; errors in English for the logs.
    Exec("SET TIME ZONE 'UTC'");
    Exec("SET lc_messages TO 'C'");
}

std::string PostgresDatabase::ToDollarPlaceholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size());
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            if (c == quote) quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else {
            out += c == '?' ? '$' : c;
        }
    }
    return out;
}

Statement PostgresDatabase::Prepare(std::string_view sql) {
    EnsureConnected();
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        std::string name = std::string("q").append(std::to_string(++nextName_));
        const std::string text = ToDollarPlaceholders(sql);
        PGresult* prepared = PQprepare(conn_, name.c_str(), text.c_str(), 0, nullptr);
        CheckResult(prepared, conn_, "prepare");
        PQclear(prepared);
        it = cache_.emplace(std::string(sql), std::make_unique<Stmt>(*this, std::move(name))).first;
    }
    return Statement(*it->second);
}

std::int64_t PostgresDatabase::LastInsertId() {
    auto st = Prepare("SELECT lastval()");
    return st.Step() ? st.Int(0) : 0;
}

void PostgresDatabase::Exec(const std::string& sql) {
    PGresult* result = PQexec(conn_, sql.c_str());
    CheckResult(result, conn_, "exec");
    PQclear(result);
}

}  // namespace quorvelle::server
