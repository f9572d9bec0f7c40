#!/usr/bin/env bash
# The host beside nginx, measured with wrk in the same run:
#  1. a reference page from the host vs nginx serving the same bytes as a static file;
#  2. the configuration reply and an offline chart through nginx with two hosts vs one host
#     direct (the deployment of host/deploy).
#   bench/host/vs-nginx.sh [SECONDS] [ROUNDS]     (needs nginx and wrk; wrk is not in the
#                                                  project's set-up: apt-get install wrk)
# Rounds interleave the two sides; each line gives the median requests per second.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-5}
rounds=${2:-3}
binary="$root/build/host/shuhuibao-host"
nginx=$(command -v nginx || echo /usr/sbin/nginx)
command -v wrk >/dev/null || { echo "wrk is not installed (apt-get install wrk)" >&2; exit 1; }
[ -x "$nginx" ] || { echo "nginx is not installed" >&2; exit 1; }
[ -x "$binary" ] || { echo "build the host first (scripts/build.sh)" >&2; exit 1; }

dir=$(mktemp -d -t shuhuibao-bench.XXXXXX)
pids=()
stop() {
  ((${#pids[@]})) && kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap stop EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# requests/s of one wrk run
rate() { # URL CONNECTIONS [SCRIPT]
  local extra=()
  [ -n "${3:-}" ] && extra=(-s "$3")
  wrk -t2 -c"$2" -d"${seconds}s" "${extra[@]}" "$1" | awk '/Requests\/sec/ {print $2}'
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# side by side: NAME_A URL_A NAME_B URL_B CONNECTIONS [SCRIPT]
compare() {
  local a=() b=()
  for ((r = 0; r < rounds; r++)); do
    a+=("$(rate "$2" "$5" "${6:-}")")
    b+=("$(rate "$4" "$5" "${6:-}")")
  done
  local ma mb
  ma=$(printf '%s\n' "${a[@]}" | median)
  mb=$(printf '%s\n' "${b[@]}" | median)
  printf '%-34s c=%-3s %10.0f/s   %-26s %10.0f/s   ratio %.2f\n' "$1" "$5" "$ma" "$3" "$mb" \
    "$(echo "$ma / $mb" | bc -l)"
}

# 1. One host and nginx serving the same page bytes.
"$binary" --listen 127.0.0.1:0 >"$dir/host.out" &
pids+=($!)
until [ -s "$dir/host.out" ]; do sleep 0.05; done
host=$(head -1 "$dir/host.out")
page=/ai/chart/demo/chart0.html
mkdir -p "$dir/static$(dirname "$page")" "$dir/temp"
curl -sf "$host$page" -o "$dir/static$page"
static_port=$(free_port)
user=""
[ "$(id -u)" -eq 0 ] && user="user root;"
cat >"$dir/static.conf" <<CONF
$user
worker_processes auto;
pid $dir/static.pid;
error_log $dir/static-error.log warn;
events { worker_connections 4096; }
http {
  client_body_temp_path $dir/temp; proxy_temp_path $dir/temp; fastcgi_temp_path $dir/temp;
  uwsgi_temp_path $dir/temp; scgi_temp_path $dir/temp;
  access_log off;
  keepalive_requests 100000;
  sendfile on;
  tcp_nodelay on;
  server {
    listen 127.0.0.1:$static_port;
    root $dir/static;
    types { text/html html; }
    charset utf-8;
  }
}
CONF
"$nginx" -p "$dir" -e "$dir/static-error.log" -c "$dir/static.conf" -g 'daemon off;' &
pids+=($!)
until (exec 3<>"/dev/tcp/127.0.0.1/$static_port") 2>/dev/null; do sleep 0.05; done
cmp <(curl -sf "http://127.0.0.1:$static_port$page") "$dir/static$page"

echo "machine: $(nproc) cores; ${seconds} s per run, median of $rounds interleaved rounds"
for c in 8 64; do
  compare "reference page: host" "$host$page" "nginx static" "http://127.0.0.1:$static_port$page" "$c"
done

# 2. nginx with two hosts vs one host direct.
front_port=$(free_port)
"$root/host/deploy/run-local.sh" --hosts 2 --port "$front_port" --dir "$dir/deploy" \
  >"$dir/deploy.out" 2>/dev/null &
pids+=($!)
until [ "$(wc -l <"$dir/deploy.out")" -ge 3 ]; do sleep 0.05; done
front=$(head -1 "$dir/deploy.out")
cat >"$dir/chat.lua" <<'LUA'
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.body = '{"messages":[{"role":"user","content":"\\u82F9\\u679C 120\\uFF0C\\u9999\\u8549 80\\uFF0C\\u6A58\\u5B50 60\\u3002\\u8BF7\\u6309\\u4EE5\\u4E0A\\u6570\\u636E\\u751F\\u6210\\u997C\\u56FE"}]}'
LUA
config="/AI/Agent/?AG=Chart&PC=ABC123&UK=&TM=45296.52&V=2.0"
for c in 8 64; do
  compare "configuration: nginx + 2 hosts" "$front$config" "one host direct" "$host$config" "$c"
done
for c in 8 64; do
  compare "offline chart: nginx + 2 hosts" "$front/v1/chat/completions" "one host direct" \
    "$host/v1/chat/completions" "$c" "$dir/chat.lua"
done
