# Shared by scripts/run and scripts/test: the Debian packages the project needs, and their installation.
# shellcheck shell=bash

R27_PACKAGES=(
    cmake ninja-build g++ pkg-config git
    qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core
    libhidapi-dev libudev-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang clang-format libclang-rt-14-dev
    qt6-translations-l10n
    python3
    librsvg2-bin
    desktop-file-utils appstream libxml2-utils shared-mime-info
    dpkg-dev file
    lintian devscripts
)

r27_missing_packages() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    echo "${missing[@]}"
}

# Installs whichever of the given packages are missing, as root or through sudo.
r27_install_packages() {
    local missing
    missing=$(r27_missing_packages "$@")
    [ -z "$missing" ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "These packages are missing and neither root nor sudo is available: $missing" >&2
            return 1
        fi
    fi
    echo "Installing: $missing"
    # sudo drops the caller's environment, so the frontend setting goes through env to reach apt-get and
    # keep package configuration from stopping to ask questions.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    # shellcheck disable=SC2086
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
}
