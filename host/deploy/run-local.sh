#!/usr/bin/env bash
# Starts N shuhuibao-host processes on loopback and nginx in front of them, for a local try.
#   host/deploy/run-local.sh [--hosts N] [--port PORT] [--config FILE] [--host-binary PATH]
#                            [--dir DIR]
# Prints nginx's address, then "host PID ADDRESS" for each host. Ctrl-C or SIGTERM stops all.
# The run folder (default: a new temporary one) holds nginx.conf, the logs and nginx's
# temporary files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
hosts=2
port=8080
config=""
binary="$here/../../build/host/shuhuibao-host"
dir=""
while (($#)); do
  case "$1" in
    --hosts) hosts=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --config) config=$2; shift 2 ;;
    --host-binary) binary=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    *) echo "usage: $0 [--hosts N] [--port PORT] [--config FILE] [--host-binary PATH] [--dir DIR]" >&2
       exit 2 ;;
  esac
done
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$nginx" ] || { echo "nginx is not installed (Debian: apt-get install nginx)" >&2; exit 1; }
[ -x "$binary" ] || { echo "no host at $binary: build it first (scripts/build.sh)" >&2; exit 1; }
dir=${dir:-$(mktemp -d -t shuhuibao-deploy.XXXXXX)}
mkdir -p "$dir"/{client_body,proxy,fastcgi,uwsgi,scgi}
dir=$(cd "$dir" && pwd)

pids=()
stop() {
  trap - EXIT INT TERM
  ((${#pids[@]})) && kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap stop EXIT
trap 'exit 0' INT TERM

public="http://127.0.0.1:$port"
servers=""
lines=()
for ((i = 1; i <= hosts; i++)); do
  fifo="$dir/host$i.address"
  rm -f "$fifo"
  mkfifo "$fifo"
  "$binary" --listen 127.0.0.1:0 --public-url "$public" ${config:+--config "$config"} \
    >"$fifo" 2>"$dir/host$i.err" &
  pid=$!
  pids+=("$pid")
  exec {address_fd}<"$fifo"
  if ! read -r -t 10 -u "$address_fd" address; then
    echo "host $i did not start:" >&2
    cat "$dir/host$i.err" >&2
    exit 1
  fi
  servers+="        server ${address#http://} max_fails=1 fail_timeout=5s;"$'\n'
  lines+=("host $pid $address")
done

user=""
# nginx started as root hands its workers to "nobody", who could not use the run folder.
[ "$(id -u)" -eq 0 ] && user="user root;"
awk -v user="$user" -v dir="$dir" -v listen="127.0.0.1:$port" -v servers="${servers%$'\n'}" '
  { gsub(/@USER@/, user); gsub(/@DIR@/, dir); gsub(/@LISTEN@/, listen);
    if ($0 == "@SERVERS@") $0 = servers; print }' "$here/nginx.conf.in" >"$dir/nginx.conf"
"$nginx" -t -q -p "$dir" -e "$dir/error.log" -c "$dir/nginx.conf"
"$nginx" -p "$dir" -e "$dir/error.log" -c "$dir/nginx.conf" -g 'daemon off;' &
nginx_pid=$!
pids+=("$nginx_pid")
# Ready once it accepts a connection.
for _ in $(seq 200); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
  kill -0 "$nginx_pid" 2>/dev/null || { cat "$dir/error.log" >&2; exit 1; }
  sleep 0.05
done
echo "$public"
printf '%s\n' "${lines[@]}"
echo "run folder: $dir" >&2
wait "$nginx_pid"
