# Sourced by scripts/test: starts a private PostgreSQL server for the database tests and
# points ODBC at it. The data folder is under build/ (or a temporary folder when the
# server's user cannot reach build/), the server listens only on a socket in a private
# folder, and it is stopped when the calling shell exits, also after a failure. Exports
# ODBCSYSINI, ODBCINI, CUBREL_PG_DSN and CUBREL_PG_OBLIGATORIO (a missing server then
# fails the tests instead of skipping them).

pg_para() {
    if [ -n "${PG_DATOS:-}" ] && [ -f "$PG_DATOS/postmaster.pid" ]; then
        "${PG_COMO[@]}" "$PG_BIN/pg_ctl" -D "$PG_DATOS" -m fast -w stop >/dev/null 2>&1 || true
    fi
    [ -n "${PG_ZOCALO:-}" ] && rm -rf "$PG_ZOCALO"
    [ -n "${PG_TEMPORAL:-}" ] && rm -rf "$PG_TEMPORAL"
    return 0
}

pg_arranca() {
    local build="$1"
    PG_BIN="$(dirname "$(find /usr/lib/postgresql -path '*/bin/initdb' | sort -V | tail -1)")"
    if [ ! -x "$PG_BIN/initdb" ]; then
        echo "pgprueba: PostgreSQL is not installed (scripts/setup installs it)" >&2
        return 1
    fi
    # The server refuses to run as root: as root it runs as the postgres user.
    PG_COMO=()
    if [ "$(id -u)" -eq 0 ]; then PG_COMO=(runuser -u postgres --); fi
    trap pg_para EXIT

    local dir="$build/pg"
    rm -rf "$dir"
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir"; fi
    if ! "${PG_COMO[@]}" test -w "$dir"; then
        PG_TEMPORAL="$(mktemp -d /tmp/cubrel-pgdatos.XXXXXX)"
        dir="$PG_TEMPORAL"
        if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir"; fi
    fi
    PG_DATOS="$dir/datos"
    # Socket paths are limited to about 100 bytes: a short private folder holds it.
    PG_ZOCALO="$(mktemp -d /tmp/cubrel-pg.XXXXXX)"
    chmod 700 "$PG_ZOCALO"
    if [ "$(id -u)" -eq 0 ]; then chown postgres "$PG_ZOCALO"; fi
    local puerto=$((50000 + RANDOM % 10000))

    "${PG_COMO[@]}" "$PG_BIN/initdb" -D "$PG_DATOS" -A trust -U postgres -E UTF8 --locale=C.UTF-8 \
        >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; return 1; }
    "${PG_COMO[@]}" "$PG_BIN/pg_ctl" -D "$PG_DATOS" -l "$dir/servidor.log" -w -t 60 \
        -o "-c listen_addresses='' -k $PG_ZOCALO -p $puerto -c max_connections=200 -c fsync=off -c synchronous_commit=off -c full_page_writes=off" start >/dev/null ||
        { cat "$dir/servidor.log" >&2; return 1; }
    "$PG_BIN/createdb" -h "$PG_ZOCALO" -p "$puerto" -U postgres cubrel_prueba

    local odbc="$build/odbc"
    local controlador
    controlador="$(dpkg-query -L odbc-postgresql 2>/dev/null | grep '/psqlodbcw\.so$' | head -1)"
    mkdir -p "$odbc"
    cat >"$odbc/odbcinst.ini" <<FIN
[PostgreSQL Unicode]
Description=PostgreSQL ODBC driver (Unicode)
Driver=$controlador
FIN
    cat >"$odbc/odbc.ini" <<FIN
[cubrel_prueba]
Driver=PostgreSQL Unicode
Servername=$PG_ZOCALO
Port=$puerto
Database=cubrel_prueba
Username=postgres
FIN
    export ODBCSYSINI="$odbc" ODBCINI="$odbc/odbc.ini"
    export CUBREL_PG_DSN="DSN=cubrel_prueba" CUBREL_PG_OBLIGATORIO=1
    echo "pgprueba: PostgreSQL $("$PG_BIN/postgres" --version | awk '{print $3}') on $PG_ZOCALO port $puerto"
}
