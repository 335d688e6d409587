#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need; does nothing when all are there.
set -euo pipefail

packages=(
    cmake g++ make
    qt6-base-dev qt6-svg-dev libqt6sql6-mysql qt6-translations-l10n
    mariadb-server-core mariadb-client-core mariadb-client
    zlib1g-dev libssl-dev openssl
    fonts-noto-ui-core fonts-dejavu-core
    poppler-utils
)
packages+=("$@")

# Debian's unprivileged account of the database server, which an installation made by root runs its server
# as. The server package makes it; the core packages the programs need do not, so it is made here as that
# package would (a system account and group without a home or a login).
if ! getent passwd mysql >/dev/null; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    # groupadd and useradd come with every Debian system (the passwd package); adduser may be missing.
    getent group mysql >/dev/null || "${sudo_cmd[@]}" groupadd --system mysql
    "${sudo_cmd[@]}" useradd --system --gid mysql --no-create-home --home-dir /nonexistent \
        --comment "MariaDB Server" --shell /bin/false mysql
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=300 update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y -qq \
    --no-install-recommends "${missing[@]}"
