#!/bin/bash
# An automation client made of gdbus calls only. Every gdbus call is a connection of its
# own, so a helper process (gdbus wait on a name that never comes) holds the client's place
# on the bus and the object is created for it with CreaPara; killing the helper is the
# client vanishing.
#   auto_cliente.sh cliente             -> "PID OBJECT" of a new client
#   auto_cliente.sh llama OBJ METHOD ARG...   -> gdbus output of a method call
#   auto_cliente.sh lee OBJ PROPERTY          -> gdbus output of a property read
set -u
DEST=(--session --dest org.cubrel.Cubrel)
case "$1" in
cliente)
    gdbus wait --session --timeout 600 org.cubrel.Ninguno >/dev/null 2>&1 &
    GUARDA=$!
    NOMBRE=
    for _ in $(seq 100); do
        for n in $(gdbus call --session --dest org.freedesktop.DBus \
                --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.ListNames |
                grep -o "':[0-9.]*'" | tr -d "'"); do
            pid=$(gdbus call --session --dest org.freedesktop.DBus \
                --object-path /org/freedesktop/DBus \
                --method org.freedesktop.DBus.GetConnectionUnixProcessID "$n" 2>/dev/null |
                grep -o '[0-9]*,' | tr -d ,)
            [ "$pid" = "$GUARDA" ] && NOMBRE=$n
        done
        [ -n "$NOMBRE" ] && break
        sleep 0.05
    done
    [ -n "$NOMBRE" ] || { kill $GUARDA; echo "sin nombre" >&2; exit 1; }
    OBJ=$(gdbus call "${DEST[@]}" --object-path /org/cubrel/Cubrel \
        --method org.cubrel.Cubrel1.CreaPara "$NOMBRE" | grep -o "'/[^']*'" | tr -d "'")
    echo "$GUARDA $OBJ"
    ;;
llama)
    OBJ=$2 METODO=$3
    shift 3
    gdbus call "${DEST[@]}" --object-path "$OBJ" --method "org.cubrel.App1.$METODO" "$@" 2>&1
    ;;
lee)
    gdbus call "${DEST[@]}" --object-path "$2" \
        --method org.freedesktop.DBus.Properties.Get org.cubrel.App1 "$3" 2>&1
    ;;
esac
