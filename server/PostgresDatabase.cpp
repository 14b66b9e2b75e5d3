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
    // A null state, as when the connection broke before any answer, is no conflict. A unique
    // violation counts as one because a rerun can see the row that got in first.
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

// Only reads `result`; freeing it stays with the caller. With a null result the text comes from
// the connection instead.
DbError ResultError(PGresult* result, PGconn* conn, const char* what) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    std::string message = std::string(what) + ": " +
                          (result ? PQresultErrorMessage(result) : ConnectionError(conn).c_str());
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    // Packs the five characters of a SQLSTATE into an int as a base-36 number: "40001" becomes 4 x
    // 36^4 + 1 = 6718465, and even "ZZZZZ" fits. Without a state the code is -1.
    const int code = state ? static_cast<int>(std::strtol(state, nullptr, 36)) : -1;
    return DbError(message, code, IsConflict(state));
}

// On success the result still belongs to the caller; on failure it is freed here, after the error
// has copied its text out. A null result counts as a fatal error.
void CheckResult(PGresult* result, PGconn* conn, const char* what) {
    const auto status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    DbError error = ResultError(result, conn, what);
    PQclear(result);
    throw error;
}

// One prepared statement with its bound values and its current answer. With nothing queued, Step
// runs it directly and waits. Otherwise, or after SendEarly, it goes through the owner's pipeline:
// SendPrepared sets awaiting_, and Flush later delivers the answer through Answered.
class PostgresDatabase::Stmt final : public StatementImpl {
  public:
    Stmt(PostgresDatabase& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
    ~Stmt() override { Clear(); }

    void Reset() override {
        // The answer must be read before it can be dropped, or a later Flush would hand this
        // statement a stale result. The bound values survive a Reset; Finish clears them as well.
        if (awaiting_) owner_.Flush();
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
        if (!result_) {
            if (!awaiting_) Execute();
            if (awaiting_) owner_.Flush();  // it went early, or rides with what waits
            if (!result_) owner_.ThrowPipelineError();
            if (!result_) throw DbError("query: PostgreSQL gave no answer", -1);
        }
        // row_ starts at -1, so the first Step lands on row 0. A result of two rows gives true,
        // true, false.
        ++row_;
        return row_ < PQntuples(result_);
    }
    // Does nothing when an answer is already held or on its way, so the query isn't sent twice.
    void SendEarly() override {
        if (!result_ && !awaiting_) owner_.SendPrepared(*this, true);
    }
    // Queued without a claim on its rows: Flush checks the outcome and frees the result. libpq
    // copies the parameters on sending, so the statement can be bound again at once.
    void RunLater() override { owner_.SendPrepared(*this, false); }
    // SQL NULL arrives from libpq as an empty string and therefore reads as 0; IsNull tells the
    // two apart.
    std::int64_t Int(int column) const override {
        return std::strtoll(PQgetvalue(result_, row_, column), nullptr, 10);
    }
    std::string Text(int column) const override {
        return std::string(PQgetvalue(result_, row_, column),
                           static_cast<std::size_t>(PQgetlength(result_, row_, column)));
    }
    std::string Bytes(int column) const override {
        std::size_t length = 0;
        // Results are requested in text format, so a bytea column comes escaped and has to be
        // decoded into a buffer that libpq allocates.
        unsigned char* bytes = PQunescapeBytea(
            reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row_, column)), &length);
        if (!bytes) return {};
        std::string out(reinterpret_cast<const char*>(bytes), length);
        PQfreemem(bytes);
        return out;
    }
    bool IsNull(int column) const override { return PQgetisnull(result_, row_, column) != 0; }
    void Finish() override {
        if (awaiting_) owner_.Flush();  // answers are read in order; a failure stays pending
        Clear();
        row_ = -1;
        values_.clear();
    }

    // The arrays libpq takes for the bound values (valid while the bindings are).
    struct Params {
        std::vector<const char*> values;
        std::vector<int> lengths, formats;
    };
    // The pointers lead into values_, so the arrays must be used before the next bind. A null
    // pointer means SQL NULL, and libpq heeds the lengths only for binary parameters.
    Params ParamArrays() const {
        Params p{std::vector<const char*>(values_.size()), std::vector<int>(values_.size()),
                 std::vector<int>(values_.size())};
        for (std::size_t i = 0; i < values_.size(); ++i) {
            p.values[i] = values_[i].null ? nullptr : values_[i].text.c_str();
            p.lengths[i] = static_cast<int>(values_[i].text.size());
            p.formats[i] = values_[i].binary ? 1 : 0;
        }
        return p;
    }
    const std::string& name() const { return name_; }
    // Flush() hands over the answer of a statement sent in pipeline mode.
    void Answered(PGresult* result) {
        // Takes ownership of a non-null result. Null means the query failed: the statement stops
        // waiting, and Step finds the error with the owner.
        awaiting_ = false;
        if (result) {
            Clear();
            result_ = result;
            row_ = -1;
        }
    }
    bool awaiting_ = false;  // sent in pipeline mode, answer not read yet

  private:
    struct Value {
        std::string text;
        // Null by default, so slots skipped over while binding are sent as NULL: binding index 3
        // first leaves 1 and 2 null.
        bool null = true;
        bool binary = false;
    };

    Value& Slot(int index) {
        // Binding after a run starts a new round: the old rows go, the other bound values stay.
        if (result_) Reset();
        if (index < 1 || index > 100) throw DbError("bind: parameter index out of range", -1);
        if (values_.size() < static_cast<std::size_t>(index))
            values_.resize(static_cast<std::size_t>(index));
        return values_[static_cast<std::size_t>(index) - 1];
    }

    void Execute() {
        // While other statements are queued, this one joins them to keep the order; Step then
        // flushes and picks up its answer.
        if (!owner_.pending_.empty()) return owner_.SendPrepared(*this, true);
        const Params p = ParamArrays();
        PGresult* result =
            PQexecPrepared(owner_.conn_, name_.c_str(), static_cast<int>(values_.size()),
                           p.values.data(), p.lengths.data(), p.formats.data(), 0);
        CheckResult(result, owner_.conn_, "query");
        result_ = result;
        // The count comes as text, empty for commands that have none, which turns into 0.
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

// Called before each Prepare. A failed first connection still leaves a PGconn behind as a rule, so
// the next attempt goes through PQreset with the same settings.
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
    // Both settings belong to the session, so they are made again after every reconnect.
    Exec("SET lc_messages TO 'C'");
}

// Turns ?1 into $1 but leaves quoted text alone: "id = ?1 AND note = 'why?'" becomes "id = $1 AND
// note = 'why?'". A doubled quote closes and reopens the quoted part, so what follows it stays
// protected.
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

// The cache is keyed by the SQL as written, so preparing the same text again returns the same
// Stmt, along with its bindings and rows.
Statement PostgresDatabase::Prepare(std::string_view sql) {
    EnsureConnected();
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        // Preparing waits for its answer: what is in the pipeline goes first.
        Flush();
        // A failure of something queued earlier surfaces here, before the new statement is
        // prepared.
        ThrowPipelineError();
        std::string name = std::string("q").append(std::to_string(++nextName_));
        const std::string text = ToDollarPlaceholders(sql);
        PGresult* prepared = PQprepare(conn_, name.c_str(), text.c_str(), 0, nullptr);
        CheckResult(prepared, conn_, "prepare");
        PQclear(prepared);
        it = cache_.emplace(std::string(sql), std::make_unique<Stmt>(*this, std::move(name))).first;
    }
    return Statement(*it->second);
}

// lastval() is the session's latest sequence value, whatever the table; PostgreSQL raises an error
// if no sequence has been used yet.
std::int64_t PostgresDatabase::LastInsertId() {
    auto st = Prepare("SELECT lastval()");
    return st.Step() ? st.Int(0) : 0;
}

// PQexec is not allowed in pipeline mode, so with work queued the command goes through the
// pipeline, which takes a single command per call. The error thrown may then belong to a statement
// queued earlier.
void PostgresDatabase::Exec(const std::string& sql) {
    if (!pending_.empty()) {
        SendCommand(sql);
        Flush();
        return ThrowPipelineError();
    }
    PGresult* result = PQexec(conn_, sql.c_str());
    CheckResult(result, conn_, "exec");
    PQclear(result);
}

// Returns without waiting; a failure on the server shows up at a later call that throws the
// pipeline's error.
void PostgresDatabase::ExecLater(const std::string& sql) {
    // What a pipeline carries up to a sync point is one implicit transaction; a transaction of
    // its own (BEGIN) starts after one.
    if (!pending_.empty()) {
        if (PQpipelineSync(conn_) != 1)
            throw DbError("cannot send to PostgreSQL: " + ConnectionError(conn_), -1);
        // Marks the sync point's place in the queue, so that Flush reads its answer in turn.
        pending_.push_back({nullptr, true});
    }
    SendCommand(sql);
}

// Reads every outstanding answer and forgets the recorded failure instead of throwing it.
void PostgresDatabase::Discard() {
    Flush();
    pipelineError_.reset();
}

void PostgresDatabase::SendPrepared(Stmt& stmt, bool keepRows) {
    if (PQpipelineStatus(conn_) == PQ_PIPELINE_OFF && PQenterPipelineMode(conn_) != 1)
        throw DbError("cannot send to PostgreSQL: " + ConnectionError(conn_), -1);
    const auto p = stmt.ParamArrays();
    if (PQsendQueryPrepared(conn_, stmt.name().c_str(), static_cast<int>(p.values.size()),
                            p.values.data(), p.lengths.data(), p.formats.data(), 0) != 1)
        throw DbError("cannot send to PostgreSQL: " + ConnectionError(conn_), -1);
    pending_.push_back({keepRows ? &stmt : nullptr});
    // Set only once the send has succeeded, so a statement that never left isn't waiting for an
    // answer.
    if (keepRows) stmt.awaiting_ = true;
}

void PostgresDatabase::SendCommand(const std::string& sql) {
    if (PQpipelineStatus(conn_) == PQ_PIPELINE_OFF && PQenterPipelineMode(conn_) != 1)
        throw DbError("cannot send to PostgreSQL: " + ConnectionError(conn_), -1);
    if (PQsendQueryParams(conn_, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) != 1)
        throw DbError("cannot send to PostgreSQL: " + ConnectionError(conn_), -1);
    pending_.push_back({nullptr});
}

// Reads the answers in the order sent and hands rows to the statements that want them. It records
// a failure instead of throwing, leaving that to ThrowPipelineError. If A works, B fails and C
// follows before the next sync point, A gets its result, B's error is kept, and C comes back as
// aborted without replacing it.
void PostgresDatabase::Flush() {
    if (pending_.empty()) return;
    std::vector<Pending> sent;
    sent.swap(pending_);
    const bool synced = PQpipelineSync(conn_) == 1;
    for (const Pending& p : sent) {
        if (p.sync) {
            ReadSyncPoint();
            continue;
        }
        // If the sync could not be sent, nothing is read: each waiting statement is told of the
        // failure with a null.
        PGresult* result = synced ? PQgetResult(conn_) : nullptr;
        const auto status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            changes_ = std::atoi(PQcmdTuples(result));
        } else if (!pipelineError_ && status != PGRES_PIPELINE_ABORTED) {
            pipelineError_ = ResultError(result, conn_, "query");
        }
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (p.rowsTo) p.rowsTo->Answered(ok ? result : nullptr);
        // Frees whatever was not handed to a statement, failed results included.
        if (result && !(ok && p.rowsTo)) PQclear(result);
        if (result)  // each query's answer ends with a null
            while (PGresult* extra = PQgetResult(conn_))
                PQclear(extra);
    }
    if (synced) ReadSyncPoint();
    // libpq leaves pipeline mode only when every answer, the sync point's included, has been read.
    PQexitPipelineMode(conn_);
    if (!synced && !pipelineError_)
        pipelineError_ = DbError("the connection to PostgreSQL was lost", -1);
}

void PostgresDatabase::ReadSyncPoint() {
    // A broken connection answers nothing more: a couple of nulls end the wait.
    for (int nulls = 0; nulls < 2;) {
        PGresult* result = PQgetResult(conn_);
        if (!result) {
            ++nulls;
            continue;
        }
        // A sync result has no closing null after it, so reading stops right there and the next
        // answer stays for its own statement.
        const bool sync = PQresultStatus(result) == PGRES_PIPELINE_SYNC;
        PQclear(result);
        if (sync) return;
    }
}

void PostgresDatabase::ThrowPipelineError() {
    if (!pipelineError_) return;
    // Taken out before throwing, so a failure is reported once and does not haunt later calls.
    DbError error = std::move(*pipelineError_);
    pipelineError_.reset();
    throw error;
}

}  // namespace quorvelle::server
