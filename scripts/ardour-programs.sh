# Sourced by the Ardour hunts: Debian's Ardour 7.3 programs they run, each checked to be there.
lib=/usr/lib/ardour7
luasession="$lib/luasession"
exporter="$lib/utils/ardour7-export"
scanner="$lib/ardour-vst3-scanner"
for program in "$luasession" "$exporter" "$scanner"; do
    [ -x "$program" ] || { echo "no $program: scripts/setup.sh installs Ardour" >&2; exit 1; }
done
