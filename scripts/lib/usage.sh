# Sourced by the scripts that take options: their usage is the comment block at their top.
#
#   source "$root/scripts/lib/usage.sh"
#   usage_of "$0"      # prints it
#
# Prints the comment lines after the first line of FILE, up to the first line that is not a
# comment, without their leading "# ".
usage_of() {
    awk 'NR == 1 { next } !/^#/ { exit } { sub(/^# ?/, ""); print }' "$1"
}
