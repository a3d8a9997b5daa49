    dormex=/usr/lib/velunder/Dormex
    if ! dpkg-statoverride --list "$dormex" >/dev/null 2>&1; then
        chown root:sudo "$root$dormex"
        chmod 4750 "$root$dormex"
    fi
    # The hibernation file moved into a folder that only root may enter. Its earlier folder was
    # writable by the administrators' group, so it moves only when it is root's own regular file
    # with no other name, and only by a rename on the same file system: its blocks stay where
    # they are, so the boot record still points at it and a file switched on stays on. Whatever
    # came in with the rename is checked again where nobody else can change it.
    old="$root/var/lib/velunder/hibernate.swap"
    new="$root/var/lib/velunder/hibernate/hibernate.swap"
    if [ -f "$old" ] && [ ! -L "$old" ] && [ "$(stat -c '%u %h' "$old")" = "0 1" ] &&
        [ ! -e "$new" ] && [ ! -L "$new" ] &&
        [ "$(stat -c %d "$old")" = "$(stat -c %d "${new%/*}")" ]; then
        mv -T "$old" "$new"
        if [ -L "$new" ] || [ "$(stat -c '%u %h %F' "$new")" != "0 1 regular file" ]; then
            rm -f "$new"
        fi
    fi
    # A file reserved by an earlier version is now registered to be switched on at every boot,
    # as hibernation needs after a restart; Dormex checks that it is still where the boot
    # record says.
    if [ -e "$new" ] && [ -e "$root/etc/initramfs-tools/conf.d/velunder-resume" ]; then
        VELUNDER_SYSROOT="$root" "$root$dormex" enable >/dev/null ||
            echo "velunder: the hibernation file could not be registered; run Dormex enable" >&2
    fi
