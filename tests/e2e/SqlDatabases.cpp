/*
 * Gives the end-to-end tests two real databases behind the SqlDatabase interface, each driven by
 * running its command-line programs through /bin/sh. A constructor finds the programs and makes a
 * temporary folder, recording a reason in unavailable_ instead of failing. load writes the SQL to
 * a file, runs it in a freshly numbered database and remembers that database. catalog then queries
 * the remembered database for its columns and keys as JSON and parses them into a Catalog, so load
 * must come first. describe turns a Catalog into one text line per table.
 */
#include "SqlDatabases.h"

#include "ZrdictRunner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs a shell script; "$1", "$2", ... are `args`.
RunResult shell(const std::string& script, const std::vector<std::string>& args = {},
                const std::string& workDir = {}) {
    // The word after the script becomes $0 for sh -c, so the caller's args land in $1, $2 and on.
    // Passing values as arguments keeps paths and SQL out of the script's quoting. The whole list
    // goes to runZrdict with /bin/sh as the program.
    std::vector<std::string> argv = {"-c", script, "zrtest-sh"};
    argv.insert(argv.end(), args.begin(), args.end());
    return runZrdict(argv, workDir, "/bin/sh");
}

std::string trimmed(std::string text) {
    // Strips only trailing newlines and spaces, so "/usr/bin \n" becomes "/usr/bin"; leading
    // blanks and tabs stay.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

fs::path makeTempDir(const char* stem) {
    std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    // mkdtemp fills in the XXXXXX of the pattern in place and creates the folder. The empty path
    // returned on failure is what the constructors test for.
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

Json parseOrEmpty(const std::string& text, std::string& errors) {
    // Blank output stands for no rows and gives an empty array. Unparsable output also gives an
    // empty array, with its first 500 characters added to errors, so the catalog comes back
    // incomplete rather than throwing.
    if (trimmed(text).empty())
        return Json::array();
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        errors += std::string("unreadable catalog (") + e.what() + "): " + text.substr(0, 500);
        return Json::array();
    }
}

// Null, numbers and missing keys all read as the empty string.
std::string text(const Json& value) { return value.is_string() ? value.get<std::string>() : ""; }

void sortForeignKeys(Catalog& catalog) {
    // Databases list foreign keys in their own order; sorting by columns, then table, then
    // references lets CatalogTable's == compare catalogs from either database.
    for (auto& [name, table] : catalog)
        std::sort(table.foreignKeys.begin(), table.foreignKeys.end());
}

// --- SQLite ------------------------------------------------------------------------------

class Sqlite : public SqlDatabase {
  public:
    Sqlite() {
        // A missing sqlite3 is recorded, not thrown, so the test can read unavailable() and skip.
        if (shell("command -v sqlite3 >/dev/null").exitStatus != 0) {
            unavailable_ = "sqlite3 is not installed (Debian package sqlite3)";
            return;
        }
        dir_ = makeTempDir("zrsqlite");
        if (dir_.empty())
            unavailable_ = "no temporary folder";
    }

    ~Sqlite() override {
        std::error_code ignored;
        if (!dir_.empty())
            fs::remove_all(dir_, ignored);
    }

    const std::string& unavailable() const override { return unavailable_; }

    const char* name() const override { return "SQLite"; }

    bool load(const std::string& sql, std::string& errors) override {
        if (!unavailable_.empty()) {
            errors = unavailable_;
            return false;
        }
        // Each load gets a new file, load-1.db, load-2.db and so on, so no tables carry over;
        // catalog reads whichever file was loaded last.
        database_ = (dir_ / ("load-" + std::to_string(++loads_) + ".db")).string();
        const std::string file = database_ + ".sql";
        std::ofstream(file, std::ios::binary) << sql;
        // The SQL goes in through stdin from a file beside the database; -bail makes sqlite3 stop
        // at the first failing statement.
        const RunResult run = shell("exec sqlite3 -bail \"$1\" < \"$2\"", {database_, file});
        errors = run.out + run.err;
        // errors is overwritten, not appended, with everything printed; any text on stderr counts
        // as failure even when the exit status is 0.
        return run.exitStatus == 0 && run.err.empty();
    }

    Catalog catalog(std::string& errors) override {
        Catalog catalog;
        const RunResult columns =
            shell("exec sqlite3 -json \"$1\" \"SELECT m.name AS t, p.name AS c, p.type AS type, "
                  "p.\\\"notnull\\\" AS nn, p.pk AS pk FROM sqlite_schema AS m JOIN "
                  "pragma_table_info(m.name) AS p WHERE m.type = 'table' ORDER BY m.name, p.cid\"",
                  {database_});
        errors += columns.err;
        std::map<std::string, std::vector<std::pair<int, std::string>>> keys;
        for (const Json& row : parseOrEmpty(columns.out, errors)) {
            CatalogTable& table = catalog[text(row["t"])];
            // A column is nullable exactly when notnull is 0.
            table.columns.push_back({text(row["c"]), text(row["type"]), row["nn"] == 0});
            if (row["pk"] != 0)
                keys[text(row["t"])].emplace_back(row["pk"].get<int>(), text(row["c"]));
        }
        // Sorting by pk place puts keys in declared order: for PRIMARY KEY (b, a), b has pk 1 and
        // a has pk 2, giving primaryKey [b, a] whatever the column order.
        for (auto& [name, list] : keys) {
            std::sort(list.begin(), list.end());
            for (const auto& [position, column] : list)
                catalog[name].primaryKey.push_back(column);
        }
        const RunResult foreign = shell(
            "exec sqlite3 -json \"$1\" \"SELECT m.name AS t, f.id AS id, f.\\\"table\\\" AS rt, "
            "f.\\\"from\\\" AS c, f.\\\"to\\\" AS rc FROM sqlite_schema AS m JOIN "
            "pragma_foreign_key_list(m.name) AS f WHERE m.type = 'table' ORDER BY m.name, f.id, "
            "f.seq\"",
            {database_});
        errors += foreign.err;
        std::string lastTable;
        // Starting at -1 makes the first row open a new key.
        int lastId = -1;
        for (const Json& row : parseOrEmpty(foreign.out, errors)) {
            CatalogTable& table = catalog[text(row["t"])];
            // A change of table or id starts a new key: rows (t, id 0, a) and (t, id 0, b) become
            // one key with columns [a, b] and their matching references.
            if (text(row["t"]) != lastTable || row["id"] != lastId) {
                table.foreignKeys.push_back({{}, text(row["rt"]), {}});
                lastTable = text(row["t"]);
                lastId = row["id"].get<int>();
            }
            table.foreignKeys.back().columns.push_back(text(row["c"]));
            table.foreignKeys.back().references.push_back(text(row["rc"]));
        }
        sortForeignKeys(catalog);
        return catalog;
    }

  private:
    std::string unavailable_;
    fs::path dir_;
    std::string database_;
    // Counter behind the load-N file names; database_ holds the path of the latest one.
    int loads_ = 0;
};

// --- PostgreSQL --------------------------------------------------------------------------

// The folder of initdb, pg_ctl and psql: pg_config's, else the newest of Debian's.
std::string postgresBin() {
    // pg_config's bindir wins if it holds an executable initdb. Otherwise the version-numbered
    // folders under /usr/lib/postgresql are tried newest first, with sort -V ordering 16 above 9.
    // Exit status 1 means none was found and yields an empty string.
    const RunResult found =
        shell("d=$(pg_config --bindir 2>/dev/null); if [ -x \"$d/initdb\" ]; then echo \"$d\"; "
              "exit 0; fi; for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); "
              "do if [ -x \"$d/initdb\" ]; then echo \"$d\"; exit 0; fi; done; exit 1");
    return found.exitStatus == 0 ? trimmed(found.out) : std::string();
}

// The type as zrdict writes it, from information_schema's description of it.
std::string postgresType(const Json& row) {
    const std::string type = text(row["type"]);
    const auto number = [&](const char* key) {
        return row[key].is_number() ? std::to_string(row[key].get<long>()) : std::string();
    };
    // Examples: character varying with length 60 gives VARCHAR(60), and numeric with precision 16
    // and scale 2 gives NUMERIC(16,2). With scale 0 it gives NUMERIC(16). bigint, which no branch
    // names, is upper-cased to BIGINT.
    if (type == "character varying")
        return row["length"].is_number() ? "VARCHAR(" + number("length") + ")" : "VARCHAR";
    if (type == "numeric") {
        if (!row["precision"].is_number())
            return "NUMERIC";
        if (row["scale"] == 0)
            return "NUMERIC(" + number("precision") + ")";
        return "NUMERIC(" + number("precision") + "," + number("scale") + ")";
    }
    if (type == "time without time zone")
        return "TIME";
    if (type == "timestamp without time zone")
        return "TIMESTAMP";
    std::string upper = type;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    return upper;
}

class Postgres : public SqlDatabase {
  public:
    Postgres() {
        // Each step below records its failure in unavailable_ and returns, so the object is still
        // built and the test decides whether to skip.
        bin_ = postgresBin();
        if (bin_.empty()) {
            unavailable_ = "PostgreSQL's server programs are not installed (Debian package "
                           "postgresql)";
            return;
        }
        dir_ = makeTempDir("zrpg");
        if (dir_.empty()) {
            unavailable_ = "no temporary folder";
            return;
        }
        // initdb refuses to run as root: then the server runs as nobody, in a folder
        // of its own.
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (!nobody || chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
                unavailable_ = "running as root, and the folder cannot be given to nobody";
                return;
            }
            // runuser is used when present; otherwise setpriv switches to nobody's uid and gid and
            // drops extra groups. The prefix goes before initdb and pg_ctl, not psql.
            as_ = shell("command -v runuser >/dev/null").exitStatus == 0
                      ? "runuser -u nobody -- "
                      : "setpriv --reuid=" + std::to_string(nobody->pw_uid) +
                            " --regid=" + std::to_string(nobody->pw_gid) + " --clear-groups ";
        }
        const std::string data = (dir_ / "data").string();
        // The cluster gets a superuser named zrtest with trust authentication, so psql later
        // connects without a password; --no-sync skips flushing files to disk.
        const RunResult init = shell(as_ + "\"$1/initdb\" -D \"$2\" -U zrtest -A trust -E UTF8 "
                                           "--locale=C --no-sync --no-instructions",
                                     {bin_, data}, dir_.string());
        if (init.exitStatus != 0) {
            unavailable_ = "initdb failed: " + init.out + init.err;
            return;
        }
        // No TCP port at all: only the socket in the test's folder.
        std::ofstream(dir_ / "data" / "postgresql.conf", std::ios::app)
            << "\nlisten_addresses = ''\nunix_socket_directories = '" << dir_.string()
            << "'\nfsync = off\nfull_page_writes = off\nsynchronous_commit = off\n";
        // -w makes pg_ctl wait up to 60 seconds until the server accepts connections, so load can
        // use it at once.
        const RunResult start = shell(as_ + "\"$1/pg_ctl\" -D \"$2\" -l \"$3\" -w -t 60 start",
                                      {bin_, data, (dir_ / "server.log").string()}, dir_.string());
        // Set before the result is checked, so the destructor runs pg_ctl stop even after a failed
        // start; the server log is added to the reason.
        started_ = true;
        if (start.exitStatus != 0)
            unavailable_ = "the server did not start: " + start.out + start.err +
                           readFile((dir_ / "server.log").string());
    }

    ~Postgres() override {
        // The server is stopped before the folder is removed, since its data and socket live
        // inside it; immediate mode skips a clean shutdown.
        if (started_)
            shell(as_ + "\"$1/pg_ctl\" -D \"$2\" -m immediate -w stop",
                  {bin_, (dir_ / "data").string()}, dir_.string());
        std::error_code ignored;
        if (!dir_.empty())
            fs::remove_all(dir_, ignored);
    }

    const std::string& unavailable() const override { return unavailable_; }

    const char* name() const override { return "PostgreSQL"; }

    bool load(const std::string& sql, std::string& errors) override {
        if (!unavailable_.empty()) {
            errors = unavailable_;
            return false;
        }
        // Databases are named load1, load2 and so on, created from the postgres database that
        // initdb makes, so each load starts empty.
        database_ = "load" + std::to_string(++loads_);
        const RunResult made = psql("postgres", {"-c", "CREATE DATABASE " + database_});
        if (made.exitStatus != 0) {
            errors = made.out + made.err;
            return false;
        }
        const std::string file = (dir_ / (database_ + ".sql")).string();
        std::ofstream(file, std::ios::binary) << sql;
        // ON_ERROR_STOP, set in psql, makes the first failing statement end the run with a nonzero
        // exit; as with SQLite, any stderr text also counts as failure.
        const RunResult run = psql(database_, {"-f", file});
        errors = run.out + run.err;
        return run.exitStatus == 0 && run.err.empty();
    }

    Catalog catalog(std::string& errors) override {
        Catalog catalog;
        // -A and -t strip alignment and headers so stdout is just the JSON value; coalesce turns
        // json_agg's null on no rows into []. Only the public schema is read.
        const RunResult columns =
            psql(database_,
                 {"-A", "-t", "-c",
                  "SELECT coalesce(json_agg(json_build_object('t', table_name, 'c', column_name, "
                  "'type', data_type, 'length', character_maximum_length, 'precision', "
                  "numeric_precision, 'scale', numeric_scale, 'nullable', is_nullable) ORDER BY "
                  "table_name, ordinal_position), '[]') FROM information_schema.columns WHERE "
                  "table_schema = 'public'"});
        errors += columns.err;
        for (const Json& row : parseOrEmpty(columns.out, errors))
            catalog[text(row["t"])].columns.push_back(
                {text(row["c"]), postgresType(row), row["nullable"] == "YES"});
        // One row per primary or foreign key constraint. WITH ORDINALITY keeps conkey and confkey
        // in key order, so cols and refs pair up position by position. For a primary key no table
        // matches confrelid, so rt and refs come back null.
        const RunResult keys = psql(
            database_,
            {"-A", "-t", "-c",
             "SELECT coalesce(json_agg(json_build_object('t', (SELECT relname FROM pg_class "
             "WHERE oid = c.conrelid), 'kind', c.contype, 'rt', (SELECT relname FROM pg_class "
             "WHERE oid = c.confrelid), 'cols', (SELECT json_agg(a.attname ORDER BY k.i) FROM "
             "unnest(c.conkey) WITH ORDINALITY AS k(n, i) JOIN pg_attribute AS a ON a.attrelid "
             "= c.conrelid AND a.attnum = k.n), 'refs', (SELECT json_agg(a.attname ORDER BY "
             "k.i) FROM unnest(c.confkey) WITH ORDINALITY AS k(n, i) JOIN pg_attribute AS a ON "
             "a.attrelid = c.confrelid AND a.attnum = k.n)) ORDER BY c.conname), '[]') FROM "
             "pg_constraint AS c WHERE c.contype IN ('p', 'f') AND c.connamespace = "
             "'public'::regnamespace"});
        errors += keys.err;
        for (const Json& row : parseOrEmpty(keys.out, errors)) {
            CatalogTable& table = catalog[text(row["t"])];
            std::vector<std::string> cols, refs;
            for (const Json& c : row["cols"])
                cols.push_back(text(c));
            // refs is null for primary keys, hence the array check before iterating.
            if (row["refs"].is_array())
                for (const Json& c : row["refs"])
                    refs.push_back(text(c));
            if (row["kind"] == "p")
                table.primaryKey = cols;
            else
                table.foreignKeys.push_back({cols, text(row["rt"]), refs});
        }
        sortForeignKeys(catalog);
        return catalog;
    }

  private:
    RunResult psql(const std::string& database, std::vector<std::string> args) {
        std::vector<std::string> all = {bin_, dir_.string(), database};
        all.insert(all.end(), args.begin(), args.end());
        // bin, socket folder and database go in as $1 to $3 and are shifted away, so the caller's
        // arguments, SQL included, reach psql unquoted as "$@". -X skips any psqlrc, and a -h that
        // is a folder path makes psql connect through the Unix socket there.
        return shell("bin=$1 host=$2 db=$3; shift 3; exec \"$bin/psql\" -X -q -v ON_ERROR_STOP=1 "
                     "-h \"$host\" -U zrtest -d \"$db\" \"$@\"",
                     all);
    }

    std::string unavailable_;
    std::string bin_;
    std::string as_; // the command prefix that runs the server's programs
    fs::path dir_;
    // Set once pg_ctl start has run; tells the destructor to stop the server.
    bool started_ = false;
    std::string database_;
    int loads_ = 0;
};

} // namespace

std::string describe(const Catalog& catalog) {
    std::string out;
    // Tables come in map order, sorted by name. A table t with id BIGINT NOT NULL and key (id)
    // gives "t: id BIGINT NOT NULL, PRIMARY KEY (id)". Comparing addresses with back() finds the
    // last element even when names repeat.
    for (const auto& [name, table] : catalog) {
        out += name + ":";
        for (const CatalogColumn& column : table.columns)
            out +=
                " " + column.name + " " + column.type + (column.nullable ? "" : " NOT NULL") + ",";
        if (!table.primaryKey.empty()) {
            out += " PRIMARY KEY (";
            for (const std::string& column : table.primaryKey)
                out += column + (&column == &table.primaryKey.back() ? ")" : ", ");
        }
        for (const CatalogForeignKey& key : table.foreignKeys) {
            out += " FOREIGN KEY (";
            for (const std::string& column : key.columns)
                out += column + (&column == &key.columns.back() ? ")" : ", ");
            out += " REFERENCES " + key.table + " (";
            for (const std::string& column : key.references)
                out += column + (&column == &key.references.back() ? ")" : ", ");
        }
        out += "\n";
    }
    return out;
}

// Setup problems are recorded in unavailable() rather than signalled by a null pointer, so callers
// check it before load.
std::unique_ptr<SqlDatabase> openSqlite() { return std::make_unique<Sqlite>(); }

std::unique_ptr<SqlDatabase> startPostgres() { return std::make_unique<Postgres>(); }
