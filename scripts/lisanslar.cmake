# Copies the Debian copyright files of the shipped components into HEDEF.
file(MAKE_DIRECTORY ${HEDEF})
