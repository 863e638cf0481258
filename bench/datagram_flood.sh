#!/usr/bin/env bash
# Voxmira under recognition datagrams it cannot keep up with, measured on the real
# program in an X server of its own (Xvfb) and a network of its own:
#
#   stream      8000-byte "P" datagrams at 450 per second for five minutes, from this machine
#   flood       8000-byte datagrams for ten seconds from another host, at the rate of a
#               gigabit link (15,000 per second)
#   localflood  the same flood from this machine
#
# Voxmira runs in a network namespace, so it binds port 8848 without meeting any other
# program; the other host is a second namespace joined to it by a veth pair. Each case
# starts a fresh Voxmira; bench_datagramflood prints memory, CPU and the window's ping
# time once a second and a summary. Needs root (namespaces) and Xvfb.
#
#   bench/datagram_flood.sh PROGRAM_FOLDER BENCH_PROGRAM [CASE...|all]
#
# STREAM_SECONDS shortens the stream (default 300); FLOOD_RATE changes the floods' rate
# (0: as fast as the sender can).
set -euo pipefail

folder=$(realpath "$1")
bench=$(realpath "$2")
shift 2
cases=("${@:-all}")
[ "${cases[*]}" = all ] && cases=(stream flood localflood)
streamSeconds=${STREAM_SECONDS:-300}
floodRate=${FLOOD_RATE:-15000}

app=vxbench-app-$$
host=vxbench-host-$$
work=$(mktemp -d)
xvfb=""
voxmira=""

cleanup() {
  [ -n "$voxmira" ] && kill "$voxmira" 2>/dev/null && wait "$voxmira" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  ip netns del "$app" 2>/dev/null || true
  ip netns del "$host" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

ip netns add "$app"
ip netns add "$host"
ip -n "$app" link set lo up
ip -n "$host" link set lo up
ip -n "$app" link add vxapp type veth peer name vxhost netns "$host"
ip -n "$app" addr add 10.213.0.1/24 dev vxapp
ip -n "$host" addr add 10.213.0.2/24 dev vxhost
# Jumbo frames, so an 8000-byte datagram crosses whole: a flood of fragments would mostly
# die in the kernel's reassembly and not reach the program at all.
ip -n "$app" link set vxapp mtu 9000
ip -n "$host" link set vxhost mtu 9000
ip -n "$app" link set vxapp up
ip -n "$host" link set vxhost up
# Fixed neighbour entries: under a flood the ARP answers drown and the path dies.
ip -n "$host" neigh replace 10.213.0.1 dev vxhost nud permanent \
   lladdr "$(ip -n "$app" -br link show vxapp | awk '{print $3}')"
ip -n "$app" neigh replace 10.213.0.2 dev vxapp nud permanent \
   lladdr "$(ip -n "$host" -br link show vxhost | awk '{print $3}')"

exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

start_voxmira() {
  mkdir -p "$work/run"
  (cd "$work/run" && exec ip netns exec "$app" env QT_QPA_PLATFORM=xcb VOXMIRA_MESSAGES=stderr \
      "$folder/voxmira" > "$work/voxmira.log" 2>&1) &
  voxmira=$! # the program itself: the subshell, `ip netns exec` and env each exec the next
  sleep 3
}

stop_voxmira() {
  if kill -0 "$voxmira" 2>/dev/null; then
    kill "$voxmira"
    wait "$voxmira" 2>/dev/null || true
  else
    wait "$voxmira" 2>/dev/null && echo "voxmira ended by itself" || echo "voxmira ended with status $?"
  fi
  voxmira=""
}

run_case() { # title, then bench_datagramflood's switches
  echo "== $1"
  shift
  start_voxmira
  "$bench" --pid "$voxmira" "$@"
  # A full receive queue long after the datagrams stopped: the program no longer reads.
  echo "port 8848 receive queue at the end: $(ip netns exec "$app" ss -Hunl 'sport = :8848' | awk '{print $2}') bytes"
  stop_voxmira
}

for case in "${cases[@]}"; do
  case $case in
  stream)
    run_case "stream: 450 per second from this machine" --to 127.0.0.1:8848 --netns "/run/netns/$app" \
             --rate 450 --size 8000 --seconds "$streamSeconds" --after 30 ;;
  flood)
    run_case "flood: ten seconds from another host" --to 10.213.0.1:8848 --netns "/run/netns/$host" \
             --rate "$floodRate" --size 8000 --seconds 10 --after 60 ;;
  localflood)
    run_case "flood: ten seconds from this machine" --to 127.0.0.1:8848 --netns "/run/netns/$app" \
             --rate "$floodRate" --size 8000 --seconds 10 --after 60 ;;
  *) echo "unknown case $case" >&2; exit 2 ;;
  esac
done
