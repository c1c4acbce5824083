echo "The demo arrives with the installer program; nothing to show yet."
