# put_back_older_pass <user> <checkout>: what a pass of the earlier kind left when it was killed or
# the power went: a user of the machine's own with passwordless sudo, its processes, its passage on
# the folders above the checkout, the checkout handed to it, its files in the temporary folders.
# Packages it installed (sudo, acl) are left: without the entry they grant nothing.
put_back_older_pass() {
  local user=$1 checkout=$2 uid tries dir left=()
  uid=$(getent passwd "$user" | cut -d: -f3) || return 0
  echo ".ci/as_user: putting back what an earlier pass left (the user $user, uid $uid)"
  rm -f "/etc/sudoers.d/$user"
  for ((tries = 0; tries < 100; tries++)); do
    pkill -KILL -U "$uid" 2>/dev/null || break
    sleep 0.1
  done
  dir=${checkout%/*}
  while [[ -n $dir ]]; do
    if getfacl -pn "$dir" 2>/dev/null | grep -q "^user:$uid:"; then
      setfacl -x "u:$uid" "$dir"
      # Its entry was the only one: the mask it brought goes too, as the grant had never been.
      getfacl -pn --omit-header "$dir" | grep -qvE '^(user::|group::|other::|mask::|$)' || setfacl -b "$dir"
    fi
    dir=${dir%/*}
  done
  # The checkout goes to the owner of the folder it lies in, whom it was taken from in every such run.
  find "$checkout" -xdev -user "$uid" -exec chown -h "$(stat -c %u:%g "${checkout%/*}/")" {} + 2>/dev/null
  # Its files only once nothing of it runs; a file of more than one link is another's, seen through a hard link.
  mapfile -t left < <(find /tmp /var/tmp /dev/shm -xdev -user "$uid" \( -type d -o -links 1 \) -prune 2>/dev/null)
  ((${#left[@]} == 0)) || rm -rf "${left[@]}"
  userdel --remove "$user" 2>/dev/null || userdel "$user" ||
    fail "cannot remove the user $user that an earlier pass left"
}
